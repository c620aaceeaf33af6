// The OpenSSL objects behind the TLS handles; for platform/ code only (the test peers build
// on them too).
#pragma once

#include <cstdint>
#include <string>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "platform/crypto/tls.h"

namespace platform {

struct TlsIdentity {
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
};

struct TlsConfig {
    SSL_CTX* context = nullptr;
};

struct TlsSession {
    SSL* ssl = nullptr;
    BIO* input = nullptr;  // owned by ssl
    BIO* output = nullptr; // owned by ssl
    bool isServer = false;
    std::uint32_t handshakesCompleted = 0;
    bool renegotiationRefused = false;
};

// DER encoding; empty for none or on failure.
std::string certificateDer(X509* certificate);

// The settings every Tovrin config shares, before the side-specific ones.
SSL_CTX* newTlsContext(bool isServer);

} // namespace platform
