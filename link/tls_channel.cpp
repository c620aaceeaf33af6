#include "link/tls_channel.h"

#include <array>

#include "link/link_codecs.h"
#include "link/link_invitation.h"
#include "platform/crypto/crypto_basics.h"

namespace {

using platform::TlsStep;

// Everything the session produced goes out; what it did not consume waits in cipherIn.
void collectBuffers(TlsChannel& channel)
{
    platform::tlsTakeOutput(*channel.context, channel.cipherOut);
    platform::tlsTakeUnreadInput(*channel.context, channel.cipherIn);
}

void feedInput(TlsChannel& channel)
{
    platform::tlsPutInput(*channel.context, channel.cipherIn);
    channel.cipherIn.clear();
}

// The server certificate of the handshake that just completed, against the invitation (first
// handshake) and against the certificate pinned then (every later one).
bool certificateAccepted(TlsChannel& channel)
{
    const std::string der = platform::tlsPeerCertificateDer(*channel.context);
    if (der.empty()) return false;
    const std::string hash = sha256(der);
    if (isFailedDigest(hash)) return false;
    if (!channel.peerCertHash.empty()) return constantTimeEquals(hash, channel.peerCertHash);
    if (!channel.pinPrefix.empty() &&
        !(channel.pinPrefix.size() == fingerprintPrefixBytes &&
          constantTimeEquals(std::string_view(hash).substr(0, fingerprintPrefixBytes), channel.pinPrefix))) {
        channel.pinRefused = 1;
        return false;
    }
    channel.peerCertHash = hash;
    return true;
}

void finishHandshake(TlsChannel& channel)
{
    if (platform::tlsProtocol(*channel.context) == platform::TlsProtocol::Unknown ||
        (!channel.isServer && !certificateAccepted(channel))) {
        channel.failed = 1;
        return;
    }
    channel.pinnedHandshakes = platform::tlsHandshakesCompleted(*channel.context);
    channel.established = 1;
}

} // namespace

bool acquireTlsCredentials(const HostCertificate* certificate, bool isServer, TlsCredentials& credentials)
{
    if (isServer) {
        if (certificate == nullptr || !certificate->certificate) return false;
        credentials.config = platform::makeTlsServerConfig(*certificate->certificate);
    } else {
        credentials.config = platform::makeTlsClientConfig();
    }
    return credentials.config != nullptr;
}

void freeTlsCredentials(TlsCredentials& credentials)
{
    credentials.config.reset();
}

void tlsHandshakeStep(TlsChannel& channel)
{
    if (channel.failed || channel.established) return;
    // A server waits for the client's first message; a client speaks first, then waits.
    if (channel.cipherIn.empty() && (channel.isServer || channel.hasContext)) return;
    if (!channel.hasContext) {
        if (channel.credentials == nullptr || !channel.credentials->config) {
            channel.failed = 1;
            return;
        }
        channel.context = platform::openTlsSession(*channel.credentials->config, channel.isServer != 0);
        if (!channel.context) {
            channel.failed = 1;
            return;
        }
        channel.hasContext = 1;
    }
    feedInput(channel);
    const TlsStep step = platform::tlsHandshake(*channel.context);
    // Alerts included: they tell the peer why it ends.
    collectBuffers(channel);
    if (step == TlsStep::Done) {
        finishHandshake(channel);
    } else if (step != TlsStep::WantMore) {
        channel.failed = 1;
    }
}

void tlsDecrypt(TlsChannel& channel)
{
    if (!channel.established || channel.failed || !channel.context) return;
    feedInput(channel);
    std::array<char, platform::tlsMaxRecordPlaintext> record;
    while (channel.plainIn.size() <= plainPauseBytes) {
        std::size_t count = 0;
        const TlsStep step = platform::tlsRead(*channel.context, record.data(), record.size(), count);
        if (channel.isServer && platform::tlsRenegotiationRefused(*channel.context)) {
            channel.failed = 1;
            break;
        }
        if (!channel.isServer && platform::tlsHandshakesCompleted(*channel.context) != channel.pinnedHandshakes) {
            // The server renegotiated: its certificate must be the one pinned at the start.
            if (!certificateAccepted(channel)) {
                channel.failed = 1;
                break;
            }
            channel.pinnedHandshakes = platform::tlsHandshakesCompleted(*channel.context);
        }
        if (step == TlsStep::Done) {
            channel.plainIn.append(record.data(), count);
            continue;
        }
        if (step == TlsStep::WantMore && !channel.isServer && platform::tlsInHandshake(*channel.context)) {
            // A renegotiation the server began: the handshake steps finish it and pin again.
            channel.established = 0;
        } else if (step != TlsStep::WantMore) {
            channel.failed = 1; // an error, or the peer ended its TLS session
        }
        break;
    }
    platform::wipeBytes(record.data(), record.size());
    collectBuffers(channel);
    if (channel.plainIn.size() > plainLimitBytes) channel.failed = 1;
}

bool tlsEncrypt(TlsChannel& channel, std::string_view bytes)
{
    if (!channel.established || channel.failed || !channel.context) return false;
    if (!platform::tlsWrite(*channel.context, bytes)) {
        channel.failed = 1;
        return false;
    }
    platform::tlsTakeOutput(*channel.context, channel.cipherOut);
    return true;
}

void closeTlsChannel(TlsChannel& channel)
{
    channel.context.reset();
    channel.hasContext = 0;
    channel.established = 0;
    platform::wipeText(channel.cipherIn);
    platform::wipeText(channel.plainIn);
    platform::wipeText(channel.cipherOut);
    platform::wipeText(channel.peerCertHash);
    platform::wipeText(channel.pinPrefix);
}

std::u16string tlsVersionText(const TlsChannel& channel)
{
    if (!channel.context || !channel.established) return u"?";
    switch (platform::tlsProtocol(*channel.context)) {
    case platform::TlsProtocol::Tls13:
        return u"TLS 1.3";
    case platform::TlsProtocol::Tls12:
        return u"TLS 1.2";
    default:
        return u"?";
    }
}
