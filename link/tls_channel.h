// One Link connection's TLS, as byte buffers: the owner appends received ciphertext to
// cipherIn, steps the handshake until established, then decrypts into plainIn (where it takes
// frames), encrypts frames into cipherOut and sends cipherOut itself. The channel never touches
// the socket. Only TLS 1.2 and 1.3; a server never renegotiates; a client pins the server's
// certificate at the first handshake and refuses any other later. Used by one thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "link/host_certificate.h"
#include "platform/crypto/tls.h"

// Decrypting pauses while more plaintext than this waits to be taken as frames.
inline constexpr std::size_t plainPauseBytes = 242'144;
// More plaintext than this after a decrypt fails the channel.
inline constexpr std::size_t plainLimitBytes = 262'144;
// A connection whose other end leaves more than this of its encrypted output unsent is closed
// rather than allowed to fill the memory of this side.
inline constexpr std::size_t maxUnsentBytes = 2'097'152;

// The settings of one side: the host's server side with its certificate, or a client.
struct TlsCredentials {
    platform::TlsConfigPtr config;
};

// A server needs the host certificate; a client takes none. False when they cannot be made.
bool acquireTlsCredentials(const HostCertificate* certificate, bool isServer, TlsCredentials& credentials);
void freeTlsCredentials(TlsCredentials& credentials);

struct TlsChannel {
    const TlsCredentials* credentials = nullptr; // not owned; outlives the channel
    platform::TlsSessionPtr context;
    std::uint8_t hasContext = 0;
    std::uint8_t isServer = 0;
    std::uint8_t established = 0; // the handshake completed and every check passed
    std::uint8_t failed = 0;      // unusable; the owner closes the connection
    std::string cipherIn;         // received ciphertext not yet consumed
    std::string plainIn;          // decrypted bytes not yet taken as frames
    std::string cipherOut;        // handshake messages and records waiting to be sent
    std::string peerCertHash;     // client: SHA-256 of the server certificate, pinned at the first handshake
    // Client: the 16 bytes of the invitation the certificate digest must begin with. Checked
    // when the first handshake completes, so not one application byte is encrypted for a host
    // the invitation does not name. Empty: only the later handshakes are pinned.
    std::string pinPrefix;
    std::uint8_t pinRefused = 0;  // failed because the certificate did not match pinPrefix
    std::uint32_t pinnedHandshakes = 0; // completed handshakes whose certificate has been checked
};

// Advances the handshake with what cipherIn holds. A client calls it once with cipherIn empty
// right after connecting, to produce its first message.
void tlsHandshakeStep(TlsChannel& channel);
// Decrypts complete records from cipherIn into plainIn.
void tlsDecrypt(TlsChannel& channel);
// Encrypts into cipherOut; false (nothing done) before the handshake completes or after a failure.
bool tlsEncrypt(TlsChannel& channel, std::string_view bytes);
// Frees the session and wipes the buffers. No close notification is sent: the peer learns of
// the end from "BYE" or the closed socket.
void closeTlsChannel(TlsChannel& channel);

// "TLS 1.3", "TLS 1.2", or "?" while the channel is not established.
std::u16string tlsVersionText(const TlsChannel& channel);
