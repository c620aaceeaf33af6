// TLS peers that break the rules Tovrin's own sessions keep: a protocol older than TLS 1.2,
// renegotiation, a server that changes its certificate. They are driven with the ordinary
// session calls of platform/crypto/tls.h. Tests only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/crypto/tls.h"

namespace platform {

enum class TlsTestVersion : std::uint8_t { Tls11, Tls12, Tls13 };

// A side that speaks exactly this version and may renegotiate. A server needs an identity.
TlsConfigPtr makeTestPeerConfig(bool isServer, const TlsIdentity* identity, TlsTestVersion version);

// Narrows what a TLS 1.2 side offers or accepts to the OpenSSL cipher list (for example one CBC
// suite with a SHA-1 MAC). False when the list names nothing usable.
bool setTestPeerCiphers(TlsConfig& config, const char* tls12Ciphers);
// The OpenSSL name of the suite an established session uses.
std::string testPeerCipher(const TlsSession& session);

// Starts a new handshake on an established TLS 1.2 session: a client sends a new ClientHello,
// a server a HelloRequest, after switching to newIdentity when one is given.
bool tlsStartRenegotiation(TlsSession& session, const TlsIdentity* newIdentity);

// On an established TLS 1.3 session: new keys, and asks the peer to change its own too.
bool tlsRequestKeyUpdate(TlsSession& session);

// Ends the session as a peer that closes cleanly does (close_notify).
void tlsSendCloseNotify(TlsSession& session);

} // namespace platform
