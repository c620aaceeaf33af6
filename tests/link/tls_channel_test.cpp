#include "link/tls_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/link_framing.h"
#include "platform/tls_testing/tls_test_peers.h"
#include "tests/support/link_channels.h"

namespace {

using platform::TlsStep;
using platform::TlsTestVersion;

// A channel pair with fresh channels and the host certificate, in memory.
struct Pair : ChannelPair {
    Pair()
    {
        EXPECT_TRUE(prepareCredentials(*this));
        resetChannels(*this);
    }
    ~Pair()
    {
        resetChannels(*this);
        freeHostCertificate(host);
    }
};

// Takes every complete frame the channel has decrypted.
std::vector<std::string> takeFrames(TlsChannel& channel)
{
    std::vector<std::string> frames;
    std::string payload;
    while (takeFrame(channel.plainIn, payload) == frameTaken) frames.push_back(payload);
    return frames;
}

// Sends frames one way and returns what arrives, both ends established.
std::vector<std::string> deliver(TlsChannel& from, TlsChannel& to, const std::vector<std::string>& payloads)
{
    for (const std::string& payload : payloads) EXPECT_TRUE(tlsEncrypt(from, framePayload(payload)));
    shuttle(from, to);
    tlsDecrypt(to);
    return takeFrames(to);
}

// A peer built on OpenSSL with settings our channel refuses or must cope with.
struct ForeignPeer {
    platform::TlsIdentityPtr identity;
    platform::TlsConfigPtr config;
    platform::TlsSessionPtr session;
    bool established = false;
    bool failed = false;
    std::string plain; // what it decrypted

    // tls12Ciphers: what a TLS 1.2 side offers or takes, as an OpenSSL cipher list.
    ForeignPeer(bool isServer, TlsTestVersion version, const char* tls12Ciphers = nullptr)
    {
        if (isServer) identity = platform::makeSelfSignedIdentity("Foreign", -60, 3600);
        config = platform::makeTestPeerConfig(isServer, identity.get(), version);
        EXPECT_TRUE(config);
        if (config && tls12Ciphers != nullptr) {
            EXPECT_TRUE(platform::setTestPeerCiphers(*config, tls12Ciphers));
        }
        if (config) session = platform::openTlsSession(*config, isServer);
        EXPECT_TRUE(session);
    }
};

// Gives the foreign peer what our side sent and returns what it answers.
std::string feedForeign(ForeignPeer& peer, const std::string& cipher)
{
    platform::tlsPutInput(*peer.session, cipher);
    if (!peer.established && !peer.failed) {
        const TlsStep step = platform::tlsHandshake(*peer.session);
        peer.established = step == TlsStep::Done;
        peer.failed = step == TlsStep::Failed;
    }
    while (peer.established && !peer.failed) {
        char buffer[4096];
        std::size_t count = 0;
        const TlsStep step = platform::tlsRead(*peer.session, buffer, sizeof buffer, count);
        if (step != TlsStep::Done) {
            peer.failed = step != TlsStep::WantMore;
            break;
        }
        peer.plain.append(buffer, count);
    }
    std::string out;
    platform::tlsTakeOutput(*peer.session, out);
    return out;
}

// Our channel and the foreign peer exchange bytes until neither has anything more to say.
void talk(TlsChannel& ours, ForeignPeer& theirs)
{
    for (int round = 0; round < 32 && !ours.failed; ++round) {
        const std::string toThem = ours.cipherOut;
        ours.cipherOut.clear();
        const std::string toUs = feedForeign(theirs, toThem);
        ours.cipherIn += toUs;
        if (!ours.established) tlsHandshakeStep(ours);
        if (ours.established) tlsDecrypt(ours);
        if (toThem.empty() && toUs.empty() && ours.cipherOut.empty()) return;
    }
}

// The handshake of our client with a foreign server, or of a foreign client with our server.
void connectTo(TlsChannel& client, ForeignPeer& server)
{
    tlsHandshakeStep(client);
    talk(client, server);
}

void acceptFrom(TlsChannel& server, ForeignPeer& client)
{
    server.cipherIn = feedForeign(client, "");
    tlsHandshakeStep(server);
    talk(server, client);
}

TEST(TlsChannel, Tls13PairCarriesFramesBothWays)
{
    Pair pair;
    ASSERT_TRUE(handshakeInMemory(pair.client, pair.server));
    EXPECT_EQ(tlsVersionText(pair.client), u"TLS 1.3");
    EXPECT_EQ(tlsVersionText(pair.server), u"TLS 1.3");
    EXPECT_EQ(pair.client.peerCertHash, pair.host.fingerprint);

    // The largest frame spans several records; an empty one is a frame too.
    const std::vector<std::string> upward = {"HELLO 1 CODE\nAna", std::string(maxFramePayload, 'x'), ""};
    EXPECT_EQ(deliver(pair.client, pair.server, upward), upward);
    const std::vector<std::string> downward = {"WELCOME 0 1 00112233445566778899aabbccddeeff", "PING 42"};
    EXPECT_EQ(deliver(pair.server, pair.client, downward), downward);
    EXPECT_FALSE(pair.client.failed || pair.server.failed);
}

TEST(TlsChannel, NothingIsEncryptedBeforeTheHandshakeCompletes)
{
    Pair pair;
    EXPECT_FALSE(tlsEncrypt(pair.client, "early"));
    EXPECT_TRUE(pair.client.cipherOut.empty());
    tlsHandshakeStep(pair.client);
    const std::string clientHello = pair.client.cipherOut;
    EXPECT_FALSE(clientHello.empty());
    EXPECT_FALSE(tlsEncrypt(pair.client, "early"));
    EXPECT_EQ(pair.client.cipherOut, clientHello);
    EXPECT_FALSE(pair.client.failed);
    EXPECT_EQ(tlsVersionText(pair.client), u"?");
    // A server with nothing received yet waits.
    tlsHandshakeStep(pair.server);
    EXPECT_FALSE(pair.server.hasContext);
    EXPECT_FALSE(pair.server.failed);
}

TEST(TlsChannel, PinMismatchIsRefusedBeforeAnyApplicationByte)
{
    Pair pair;
    pair.client.pinPrefix = pair.host.fingerprint.substr(0, 16);
    pair.client.pinPrefix[15] ^= 1;
    EXPECT_FALSE(handshakeInMemory(pair.client, pair.server));
    EXPECT_TRUE(pair.client.failed);
    EXPECT_TRUE(pair.client.pinRefused);
    EXPECT_FALSE(pair.client.established);
    EXPECT_FALSE(tlsEncrypt(pair.client, framePayload("HELLO 1 secret\nalias")));
    // Whatever the client wrote reaches the host: not one byte of it is application data.
    shuttle(pair.client, pair.server);
    tlsHandshakeStep(pair.server);
    tlsDecrypt(pair.server);
    EXPECT_TRUE(pair.server.plainIn.empty());

    Pair matching;
    matching.client.pinPrefix = matching.host.fingerprint.substr(0, 16);
    EXPECT_TRUE(handshakeInMemory(matching.client, matching.server));
    EXPECT_FALSE(matching.client.pinRefused);
}

TEST(TlsChannel, Tls12PeersAreServedWithTls12)
{
    Pair pair;
    ForeignPeer server(true, TlsTestVersion::Tls12);
    connectTo(pair.client, server);
    ASSERT_TRUE(pair.client.established);
    EXPECT_EQ(tlsVersionText(pair.client), u"TLS 1.2");
    EXPECT_TRUE(tlsEncrypt(pair.client, "up"));
    talk(pair.client, server);
    EXPECT_EQ(server.plain, "up");

    ForeignPeer client(false, TlsTestVersion::Tls12);
    acceptFrom(pair.server, client);
    ASSERT_TRUE(pair.server.established);
    EXPECT_TRUE(client.established);
    EXPECT_EQ(tlsVersionText(pair.server), u"TLS 1.2");
}

TEST(TlsChannel, Tls11PeersAreRefused)
{
    Pair pair;
    ForeignPeer server(true, TlsTestVersion::Tls11);
    connectTo(pair.client, server);
    EXPECT_TRUE(pair.client.failed);
    EXPECT_FALSE(pair.client.established);
    EXPECT_FALSE(server.established);

    ForeignPeer client(false, TlsTestVersion::Tls11);
    acceptFrom(pair.server, client);
    EXPECT_TRUE(pair.server.failed);
    EXPECT_FALSE(pair.server.established);
    EXPECT_FALSE(client.established);
}

// TLS 1.2 only with authenticated encryption: a peer that offers or takes nothing but CBC suites
// with a SHA-1 MAC (or a static RSA exchange) is refused on either side; each AEAD suite works.
TEST(TlsChannel, Tls12PeersMustUseAnAeadSuite)
{
    struct Case {
        const char* ciphers;
        bool accepted;
    };
    const Case cases[] = {
        {"ECDHE-ECDSA-AES128-SHA", false},
        {"ECDHE-ECDSA-AES256-SHA", false},
        {"ECDHE-ECDSA-AES128-SHA256", false},
        {"ECDHE-ECDSA-AES128-GCM-SHA256", true},
        {"ECDHE-ECDSA-AES256-GCM-SHA384", true},
        {"ECDHE-ECDSA-CHACHA20-POLY1305", true},
    };
    for (const Case& c : cases) {
        Pair pair;
        ForeignPeer server(true, TlsTestVersion::Tls12, c.ciphers);
        connectTo(pair.client, server);
        EXPECT_EQ(pair.client.established != 0, c.accepted) << "our client, " << c.ciphers;
        EXPECT_EQ(server.established, c.accepted) << c.ciphers;

        ForeignPeer client(false, TlsTestVersion::Tls12, c.ciphers);
        acceptFrom(pair.server, client);
        EXPECT_EQ(pair.server.established != 0, c.accepted) << "our server, " << c.ciphers;
        EXPECT_EQ(client.established, c.accepted) << c.ciphers;
        if (!c.accepted) {
            EXPECT_TRUE(pair.client.failed && pair.server.failed) << c.ciphers;
        }
    }
    // A client offering an RSA key exchange, or CBC with SHA-1, besides the AEAD suites gets AEAD.
    Pair pair;
    ForeignPeer client(false, TlsTestVersion::Tls12, "AES128-SHA:ECDHE-ECDSA-AES128-SHA:ECDHE-ECDSA-AES256-GCM-SHA384");
    acceptFrom(pair.server, client);
    ASSERT_TRUE(pair.server.established);
    EXPECT_EQ(platform::testPeerCipher(*client.session), "ECDHE-ECDSA-AES256-GCM-SHA384");
}

TEST(TlsChannel, ServerRefusesRenegotiation)
{
    Pair pair;
    ForeignPeer client(false, TlsTestVersion::Tls12);
    acceptFrom(pair.server, client);
    ASSERT_TRUE(pair.server.established);
    ASSERT_TRUE(platform::tlsStartRenegotiation(*client.session, nullptr));
    talk(pair.server, client);
    EXPECT_TRUE(pair.server.failed);
}

TEST(TlsChannel, Tls13KeyUpdatesAreNoRenegotiation)
{
    Pair pair;
    ForeignPeer client(false, TlsTestVersion::Tls13);
    acceptFrom(pair.server, client);
    ASSERT_TRUE(pair.server.established);
    ASSERT_TRUE(platform::tlsRequestKeyUpdate(*client.session));
    talk(pair.server, client);
    EXPECT_FALSE(pair.server.failed);
    EXPECT_TRUE(tlsEncrypt(pair.server, "still here"));
    talk(pair.server, client);
    EXPECT_EQ(client.plain, "still here");
}

TEST(TlsChannel, ClientKeepsTheCertificateItPinned)
{
    for (bool sameCertificate : {true, false}) {
        Pair pair;
        ForeignPeer server(true, TlsTestVersion::Tls12);
        connectTo(pair.client, server);
        ASSERT_TRUE(pair.client.established);
        const platform::TlsIdentityPtr other = platform::makeSelfSignedIdentity("Other", -60, 3600);
        ASSERT_TRUE(platform::tlsStartRenegotiation(*server.session, sameCertificate ? nullptr : other.get()));
        talk(pair.client, server);
        EXPECT_EQ(pair.client.failed, !sameCertificate) << sameCertificate;
        EXPECT_EQ(pair.client.established, sameCertificate) << sameCertificate;
        if (!sameCertificate) continue;
        // Data flows on after the renegotiation.
        EXPECT_TRUE(tlsEncrypt(pair.client, "after"));
        talk(pair.client, server);
        EXPECT_EQ(server.plain, "after");
    }
}

TEST(TlsChannel, FirstRecordArrivingWithTheHandshakeWaitsForDecrypt)
{
    Pair pair;
    tlsHandshakeStep(pair.client);
    shuttle(pair.client, pair.server);
    tlsHandshakeStep(pair.server);
    shuttle(pair.server, pair.client);
    tlsHandshakeStep(pair.client);
    ASSERT_TRUE(pair.client.established);
    // The client's last handshake message and its greeting leave in one piece.
    ASSERT_TRUE(tlsEncrypt(pair.client, framePayload("HELLO 1 CODE")));
    shuttle(pair.client, pair.server);
    tlsHandshakeStep(pair.server);
    ASSERT_TRUE(pair.server.established);
    EXPECT_FALSE(pair.server.cipherIn.empty());
    EXPECT_TRUE(pair.server.plainIn.empty());
    tlsDecrypt(pair.server);
    EXPECT_TRUE(pair.server.cipherIn.empty());
    EXPECT_EQ(takeFrames(pair.server), std::vector<std::string>{"HELLO 1 CODE"});
}

TEST(TlsChannel, DecryptingPausesWhilePlaintextWaits)
{
    Pair pair;
    ASSERT_TRUE(handshakeInMemory(pair.client, pair.server));
    const std::string frame = framePayload(std::string(maxFramePayload, 'd'));
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(tlsEncrypt(pair.client, frame));
    shuttle(pair.client, pair.server);
    tlsDecrypt(pair.server);
    EXPECT_FALSE(pair.server.failed);
    EXPECT_GT(pair.server.plainIn.size(), plainPauseBytes);
    EXPECT_LE(pair.server.plainIn.size(), plainPauseBytes + platform::tlsMaxRecordPlaintext);
    EXPECT_FALSE(pair.server.cipherIn.empty()); // the rest waits, still encrypted
    // Taking the frames lets decrypting go on; nothing is lost.
    std::size_t frames = takeFrames(pair.server).size();
    while (!pair.server.cipherIn.empty()) {
        tlsDecrypt(pair.server);
        ASSERT_FALSE(pair.server.failed);
        frames += takeFrames(pair.server).size();
    }
    EXPECT_EQ(frames, 8u);
    EXPECT_TRUE(pair.server.plainIn.empty());
}

TEST(TlsChannel, GarbageAndEndsFailTheChannel)
{
    {
        Pair pair;
        pair.server.cipherIn = "GET / HTTP/1.1\r\nHost: tovrin\r\n\r\n";
        tlsHandshakeStep(pair.server);
        EXPECT_TRUE(pair.server.failed);
    }
    {
        Pair pair;
        tlsHandshakeStep(pair.client);
        pair.client.cipherIn = std::string(64, '\x16');
        tlsHandshakeStep(pair.client);
        EXPECT_TRUE(pair.client.failed);
    }
    {
        // Records spliced with garbage after the handshake.
        Pair pair;
        ASSERT_TRUE(handshakeInMemory(pair.client, pair.server));
        ASSERT_TRUE(tlsEncrypt(pair.client, "data"));
        pair.client.cipherOut[pair.client.cipherOut.size() - 3] ^= 0x55;
        shuttle(pair.client, pair.server);
        tlsDecrypt(pair.server);
        EXPECT_TRUE(pair.server.failed);
        EXPECT_FALSE(tlsEncrypt(pair.server, "more"));
    }
    {
        // The peer ends its TLS session.
        Pair pair;
        ForeignPeer server(true, TlsTestVersion::Tls12);
        connectTo(pair.client, server);
        ASSERT_TRUE(pair.client.established);
        platform::tlsSendCloseNotify(*server.session);
        talk(pair.client, server);
        EXPECT_TRUE(pair.client.failed);
    }
}

TEST(TlsChannel, CloseFreesAndWipes)
{
    Pair pair;
    ASSERT_TRUE(handshakeInMemory(pair.client, pair.server));
    tlsEncrypt(pair.client, "pending");
    pair.client.plainIn = "unread";
    closeTlsChannel(pair.client);
    EXPECT_FALSE(pair.client.context);
    EXPECT_FALSE(pair.client.hasContext);
    EXPECT_FALSE(pair.client.established);
    EXPECT_TRUE(pair.client.cipherOut.empty());
    EXPECT_TRUE(pair.client.plainIn.empty());
    EXPECT_TRUE(pair.client.peerCertHash.empty());
    EXPECT_FALSE(tlsEncrypt(pair.client, "after"));
    EXPECT_EQ(tlsVersionText(pair.client), u"?");
}

TEST(TlsChannel, CredentialsNeedTheCertificateOnTheServer)
{
    TlsCredentials credentials;
    EXPECT_FALSE(acquireTlsCredentials(nullptr, true, credentials));
    HostCertificate empty;
    EXPECT_FALSE(acquireTlsCredentials(&empty, true, credentials));
    EXPECT_TRUE(acquireTlsCredentials(nullptr, false, credentials));
    freeTlsCredentials(credentials);
    EXPECT_FALSE(credentials.config);
    // A channel without credentials fails instead of crashing.
    TlsChannel orphan;
    tlsHandshakeStep(orphan);
    EXPECT_TRUE(orphan.failed);
}

} // namespace

namespace {

TEST(TlsChannelLoopback, FramesCrossARealConnection)
{
    Pair pair;
    LoopbackSockets sockets;
    ASSERT_TRUE(openListener(sockets));
    ASSERT_TRUE(connectLoopback(sockets));
    ASSERT_TRUE(handshakeOverLoopback(pair, sockets));
    // More than the socket buffers hold at once, so sends are partial and reads come in pieces.
    EXPECT_TRUE(sendFramesOverLoopback(pair, sockets, framePayload(std::string(maxFramePayload, 'L')), 64));
    closeConnection(sockets);
    platform::closeSocket(sockets.listener);
}

} // namespace
