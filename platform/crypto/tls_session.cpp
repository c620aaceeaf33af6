#include <openssl/err.h>

#include "platform/crypto/tls_internal.h"

namespace platform {

namespace {

// Authenticated encryption only: TLS 1.3's own suites, and in TLS 1.2 an ephemeral key exchange
// with AES-GCM or ChaCha20-Poly1305; no CBC suite with its SHA-1 MAC, no static RSA exchange.
constexpr const char* tls12Ciphers = "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:"
                                     "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-AES128-GCM-SHA256:"
                                     "ECDHE-RSA-AES256-GCM-SHA384:ECDHE-RSA-CHACHA20-POLY1305";
constexpr const char* tls13Suites = "TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256";

// Counts completed handshakes and notes a refused renegotiation, so the owner can pin the
// certificate of every handshake and fail a server whose client tries to renegotiate.
void watchHandshakes(const SSL* ssl, int where, int value)
{
    auto* session = static_cast<TlsSession*>(SSL_get_app_data(ssl));
    if (session == nullptr) return;
    if ((where & SSL_CB_HANDSHAKE_DONE) != 0) ++session->handshakesCompleted;
    if (!session->isServer) return;
    const bool restarted = (where & SSL_CB_HANDSHAKE_START) != 0 && session->handshakesCompleted > 0;
    const bool refusedAlert = (where & SSL_CB_WRITE_ALERT) != 0 && (value & 0xFF) == SSL_AD_NO_RENEGOTIATION;
    if (restarted || refusedAlert) session->renegotiationRefused = true;
}

TlsStep stepResult(const TlsSession& session, int result)
{
    switch (SSL_get_error(session.ssl, result)) {
    case SSL_ERROR_WANT_READ:
    case SSL_ERROR_WANT_WRITE:
        return TlsStep::WantMore;
    case SSL_ERROR_ZERO_RETURN:
        return TlsStep::Closed;
    default:
        return TlsStep::Failed;
    }
}

void appendPending(BIO* bio, std::string& out)
{
    const std::size_t pending = BIO_ctrl_pending(bio);
    if (pending == 0) return;
    const std::size_t start = out.size();
    out.resize(start + pending);
    const int read = BIO_read(bio, out.data() + start, static_cast<int>(pending));
    out.resize(start + (read > 0 ? static_cast<std::size_t>(read) : 0));
}

} // namespace

SSL_CTX* newTlsContext(bool isServer)
{
    SSL_CTX* context = SSL_CTX_new(isServer ? TLS_server_method() : TLS_client_method());
    if (context == nullptr) return nullptr;
    const bool ok = SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) == 1 &&
                    SSL_CTX_set_max_proto_version(context, TLS1_3_VERSION) == 1 &&
                    SSL_CTX_set_cipher_list(context, tls12Ciphers) == 1 &&
                    SSL_CTX_set_ciphersuites(context, tls13Suites) == 1;
    if (!ok) {
        SSL_CTX_free(context);
        return nullptr;
    }
    if (SSL_CTX_get_security_level(context) < 2) SSL_CTX_set_security_level(context, 2);
    SSL_CTX_set_options(context, SSL_OP_NO_COMPRESSION | SSL_OP_NO_TICKET);
    // Resumed sessions skip the certificate, and the pin needs it on every connection.
    SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_OFF);
    return context;
}

void TlsFree::operator()(TlsConfig* config) const
{
    if (config == nullptr) return;
    SSL_CTX_free(config->context);
    delete config;
}

void TlsFree::operator()(TlsSession* session) const
{
    if (session == nullptr) return;
    SSL_free(session->ssl); // frees both memory buffers
    delete session;
}

TlsConfigPtr makeTlsServerConfig(const TlsIdentity& identity)
{
    TlsConfigPtr config(new TlsConfig);
    config->context = newTlsContext(true);
    SSL_CTX* context = config->context;
    if (context == nullptr) return nullptr;
    SSL_CTX_set_options(context, SSL_OP_NO_RENEGOTIATION);
    SSL_CTX_set_num_tickets(context, 0);
    const bool ok = SSL_CTX_use_certificate(context, identity.certificate) == 1 &&
                    SSL_CTX_use_PrivateKey(context, identity.key) == 1 && SSL_CTX_check_private_key(context) == 1;
    if (!ok) return nullptr;
    return config;
}

TlsConfigPtr makeTlsClientConfig()
{
    TlsConfigPtr config(new TlsConfig);
    config->context = newTlsContext(false);
    if (config->context == nullptr) return nullptr;
    // No chain, name or date checks: the certificate is self-signed and its owner pins its digest.
    SSL_CTX_set_verify(config->context, SSL_VERIFY_NONE, nullptr);
    return config;
}

TlsSessionPtr openTlsSession(const TlsConfig& config, bool isServer)
{
    TlsSessionPtr session(new TlsSession);
    session->isServer = isServer;
    session->ssl = SSL_new(config.context);
    if (session->ssl == nullptr) return nullptr;
    session->input = BIO_new(BIO_s_mem());
    session->output = BIO_new(BIO_s_mem());
    if (session->input == nullptr || session->output == nullptr) {
        BIO_free(session->input);
        BIO_free(session->output);
        return nullptr;
    }
    // An empty buffer means "more to come", not the end of the stream.
    BIO_set_mem_eof_return(session->input, -1);
    BIO_set_mem_eof_return(session->output, -1);
    SSL_set_bio(session->ssl, session->input, session->output);
    SSL_set_app_data(session->ssl, session.get());
    SSL_set_info_callback(session->ssl, watchHandshakes);
    if (isServer) {
        SSL_set_accept_state(session->ssl);
    } else {
        SSL_set_connect_state(session->ssl);
    }
    return session;
}

void tlsPutInput(TlsSession& session, std::string_view cipher)
{
    std::size_t offset = 0;
    while (offset < cipher.size()) {
        const int written = BIO_write(session.input, cipher.data() + offset, static_cast<int>(cipher.size() - offset));
        if (written <= 0) return;
        offset += static_cast<std::size_t>(written);
    }
}

void tlsTakeUnreadInput(TlsSession& session, std::string& cipher)
{
    appendPending(session.input, cipher);
}

void tlsTakeOutput(TlsSession& session, std::string& cipher)
{
    appendPending(session.output, cipher);
}

TlsStep tlsHandshake(TlsSession& session)
{
    ERR_clear_error();
    const int result = SSL_do_handshake(session.ssl);
    if (result == 1) return TlsStep::Done;
    const TlsStep step = stepResult(session, result);
    return step == TlsStep::Closed ? TlsStep::Failed : step;
}

TlsStep tlsRead(TlsSession& session, char* buffer, std::size_t size, std::size_t& count)
{
    ERR_clear_error();
    count = 0;
    const int result = SSL_read(session.ssl, buffer, static_cast<int>(size));
    if (result > 0) {
        count = static_cast<std::size_t>(result);
        return TlsStep::Done;
    }
    return stepResult(session, result);
}

bool tlsWrite(TlsSession& session, std::string_view bytes)
{
    if (bytes.empty()) return true;
    ERR_clear_error();
    std::size_t written = 0;
    return SSL_write_ex(session.ssl, bytes.data(), bytes.size(), &written) == 1 && written == bytes.size();
}

TlsProtocol tlsProtocol(const TlsSession& session)
{
    switch (SSL_version(session.ssl)) {
    case TLS1_3_VERSION:
        return TlsProtocol::Tls13;
    case TLS1_2_VERSION:
        return TlsProtocol::Tls12;
    default:
        return TlsProtocol::Unknown;
    }
}

bool tlsInHandshake(const TlsSession& session)
{
    return SSL_in_init(session.ssl) != 0;
}

std::uint32_t tlsHandshakesCompleted(const TlsSession& session)
{
    return session.handshakesCompleted;
}

bool tlsRenegotiationRefused(const TlsSession& session)
{
    return session.renegotiationRefused;
}

std::string tlsPeerCertificateDer(const TlsSession& session)
{
    return certificateDer(SSL_get0_peer_certificate(session.ssl));
}

} // namespace platform
