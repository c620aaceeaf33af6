#include "platform/tls_testing/tls_test_peers.h"

#include "platform/crypto/tls_internal.h"

namespace platform {

TlsConfigPtr makeTestPeerConfig(bool isServer, const TlsIdentity* identity, TlsTestVersion version)
{
    TlsConfigPtr config(new TlsConfig);
    config->context = SSL_CTX_new(isServer ? TLS_server_method() : TLS_client_method());
    SSL_CTX* context = config->context;
    if (context == nullptr) return nullptr;
    const int protocol = version == TlsTestVersion::Tls11   ? TLS1_1_VERSION
                         : version == TlsTestVersion::Tls12 ? TLS1_2_VERSION
                                                            : TLS1_3_VERSION;
    // TLS 1.1 needs security level 0 in OpenSSL 3.
    SSL_CTX_set_security_level(context, version == TlsTestVersion::Tls11 ? 0 : 2);
    if (version == TlsTestVersion::Tls11 && SSL_CTX_set_cipher_list(context, "DEFAULT:@SECLEVEL=0") != 1) return nullptr;
    if (SSL_CTX_set_min_proto_version(context, protocol) != 1 || SSL_CTX_set_max_proto_version(context, protocol) != 1)
        return nullptr;
    SSL_CTX_clear_options(context, SSL_OP_NO_RENEGOTIATION);
    SSL_CTX_set_options(context, SSL_OP_ALLOW_CLIENT_RENEGOTIATION);
    SSL_CTX_set_verify(context, SSL_VERIFY_NONE, nullptr);
    // No resumption: a renegotiation must show the certificate again.
    SSL_CTX_set_options(context, SSL_OP_NO_TICKET);
    SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_OFF);
    if (isServer) {
        if (identity == nullptr) return nullptr;
        if (SSL_CTX_use_certificate(context, identity->certificate) != 1 ||
            SSL_CTX_use_PrivateKey(context, identity->key) != 1)
            return nullptr;
    }
    return config;
}

bool setTestPeerCiphers(TlsConfig& config, const char* tls12Ciphers)
{
    return SSL_CTX_set_cipher_list(config.context, tls12Ciphers) == 1;
}

std::string testPeerCipher(const TlsSession& session)
{
    const SSL_CIPHER* cipher = SSL_get_current_cipher(session.ssl);
    return cipher == nullptr ? std::string() : SSL_CIPHER_get_name(cipher);
}

bool tlsStartRenegotiation(TlsSession& session, const TlsIdentity* newIdentity)
{
    if (newIdentity != nullptr && (SSL_use_certificate(session.ssl, newIdentity->certificate) != 1 ||
                                   SSL_use_PrivateKey(session.ssl, newIdentity->key) != 1))
        return false;
    if (SSL_renegotiate(session.ssl) != 1) return false;
    // Writes the request; the rest of the handshake happens in later reads.
    const TlsStep step = tlsHandshake(session);
    return step == TlsStep::Done || step == TlsStep::WantMore;
}

bool tlsRequestKeyUpdate(TlsSession& session)
{
    if (SSL_key_update(session.ssl, SSL_KEY_UPDATE_REQUESTED) != 1) return false;
    const TlsStep step = tlsHandshake(session);
    return step == TlsStep::Done || step == TlsStep::WantMore;
}

void tlsSendCloseNotify(TlsSession& session)
{
    SSL_shutdown(session.ssl);
}

} // namespace platform
