// TLS for Link on OpenSSL, over memory buffers only: the caller moves ciphertext between the
// session and its socket, so the session never touches a socket.
//  - TlsIdentity: an ECDSA P-256 key made in memory and a certificate it signs itself.
//  - TlsConfig: the settings of one side (TLS 1.2 and 1.3 only, AEAD suites only, security
//    level 2 or more; the server never renegotiates; no session resumption, so every handshake
//    shows the certificate).
//  - TlsSession: one connection's state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct TlsIdentity;
struct TlsConfig;
struct TlsSession;

struct TlsFree {
    void operator()(TlsIdentity* identity) const;
    void operator()(TlsConfig* config) const;
    void operator()(TlsSession* session) const;
};
using TlsIdentityPtr = std::unique_ptr<TlsIdentity, TlsFree>;
using TlsConfigPtr = std::unique_ptr<TlsConfig, TlsFree>;
using TlsSessionPtr = std::unique_ptr<TlsSession, TlsFree>;

// The most plaintext one TLS record carries.
inline constexpr std::size_t tlsMaxRecordPlaintext = 16384;

// Key and certificate "CN=<commonName>" (subject and issuer), signed with ECDSA and SHA-256,
// valid from validFromSeconds to validToSeconds relative to the system time now, no
// extensions. Null on failure.
TlsIdentityPtr makeSelfSignedIdentity(const std::string& commonName, std::int64_t validFromSeconds,
                                      std::int64_t validToSeconds);
// The certificate's DER encoding.
std::string identityCertificateDer(const TlsIdentity& identity);

// A server shows the identity's certificate. A client accepts any certificate: its owner pins
// it by digest. Null on failure.
TlsConfigPtr makeTlsServerConfig(const TlsIdentity& identity);
TlsConfigPtr makeTlsClientConfig();

enum class TlsStep : std::uint8_t {
    Done,     // the handshake completed, or plaintext was read
    WantMore, // waiting for more ciphertext from the peer
    Closed,   // the peer ended its TLS session (reads only)
    Failed,
};

enum class TlsProtocol : std::uint8_t { Unknown, Tls12, Tls13 };

// Null on failure. The config must outlive the session.
TlsSessionPtr openTlsSession(const TlsConfig& config, bool isServer);

// Hands received ciphertext to the session.
void tlsPutInput(TlsSession& session, std::string_view cipher);
// Appends the ciphertext not yet consumed (it stays in order for the next call) and forgets it.
void tlsTakeUnreadInput(TlsSession& session, std::string& cipher);
// Appends the ciphertext the session produced (handshake messages, records, alerts).
void tlsTakeOutput(TlsSession& session, std::string& cipher);

TlsStep tlsHandshake(TlsSession& session);
// Reads at most size plaintext bytes (one record at the most); count set when Done.
TlsStep tlsRead(TlsSession& session, char* buffer, std::size_t size, std::size_t& count);
// Encrypts all of bytes into records of at most tlsMaxRecordPlaintext; false on failure.
bool tlsWrite(TlsSession& session, std::string_view bytes);

TlsProtocol tlsProtocol(const TlsSession& session);
// A handshake has begun and not completed (the first, or a later one the peer asked for).
bool tlsInHandshake(const TlsSession& session);
// Handshakes completed so far; a rise after the first means the peer renegotiated.
std::uint32_t tlsHandshakesCompleted(const TlsSession& session);
// A server session saw the client try to renegotiate (and refused).
bool tlsRenegotiationRefused(const TlsSession& session);
// The DER encoding of the certificate the peer presented in the last handshake; empty when none.
std::string tlsPeerCertificateDer(const TlsSession& session);

} // namespace platform
