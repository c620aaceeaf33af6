// The Link client against the real host on loopback (both on manual clocks of their own), and a
// scripted host with a certificate of its own that reads what the client sends after TLS and
// answers as a test tells it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/host_certificate.h"
#include "link/link_client.h"
#include "link/link_invitation.h"
#include "tests/support/link_host_fixture.h"

// A TLS server on a loopback port of its own, accepting one client at a time.
struct ScriptedHost {
    HostCertificate certificate;
    TlsCredentials credentials;
    platform::SocketHandle listener = platform::invalidSocket;
    std::uint16_t port = 0;

    ScriptedHost() = default;
    ScriptedHost(const ScriptedHost&) = delete;
    ScriptedHost& operator=(const ScriptedHost&) = delete;
    ~ScriptedHost()
    {
        platform::closeSocket(listener);
        freeTlsCredentials(credentials);
        freeHostCertificate(certificate);
    }
};

inline bool openScriptedHost(ScriptedHost& host)
{
    if (!createHostCertificate(host.certificate) || !acquireTlsCredentials(&host.certificate, true, host.credentials))
        return false;
    host.listener = platform::openTcpSocket(platform::AddressFamily::IPv4);
    if (host.listener == platform::invalidSocket ||
        !platform::bindAndListen(host.listener, platform::loopbackAddress(platform::AddressFamily::IPv4, 0), 4))
        return false;
    host.port = platform::boundAddress(host.listener).port;
    return true;
}

// The scripted host's invitation code: its own certificate's pin and any secret.
inline std::string scriptedCode(const ScriptedHost& host)
{
    return base32Encode(host.certificate.fingerprint.substr(0, fingerprintPrefixBytes) + std::string(16, '\x5a'));
}

// The next client connection, as a peer whose channel is the server side; nullopt when none came.
inline std::optional<TestPeer> acceptScripted(ScriptedHost& host, int limitMs = peerPatienceMs)
{
    platform::SocketWait wait{host.listener};
    platform::waitForSockets({&wait, 1}, nullptr, limitMs);
    platform::SocketAddress from;
    TestPeer peer;
    peer.socket = platform::acceptConnection(host.listener, from);
    if (peer.socket == platform::invalidSocket) return std::nullopt;
    peer.tls.credentials = &host.credentials;
    peer.tls.isServer = 1;
    return peer;
}

class LinkClientTest : public LinkHostTest {
protected:
    std::unique_ptr<LinkClient> client = std::make_unique<LinkClient>();

    void SetUp() override
    {
        LinkHostTest::SetUp();
        platform::setManualClock(client->clock, startMicros);
        client->alias = u"Ann";
    }

    void TearDown() override
    {
        stopClient(*client);
        LinkHostTest::TearDown();
    }

    // The client aims at the port with the code, as a pasted invitation does.
    void aim(const std::string& code, std::uint16_t at)
    {
        ASSERT_TRUE(parseInvitation(*client, "tovrin://127.0.0.1:" + std::to_string(at) + "/" + code));
    }

    // Joins the real host in the role; the state once the attempt is decided.
    ClientState joinHost(LinkRole role)
    {
        aim(code(role), port());
        EXPECT_TRUE(startClient(*client));
        return settledState();
    }

    // The client's states as its events tell them, up to the first that is neither Connecting nor
    // Reconnecting (or -1 after the patience limit).
    std::vector<std::int64_t> statesUntilSettled()
    {
        std::vector<std::int64_t> states;
        for (;;) {
            const LinkEvent event = awaitEvent(LinkEventKind::ClientState);
            states.push_back(event.kind == LinkEventKind::ClientState ? event.a : -1);
            if (states.back() != static_cast<std::int64_t>(ClientState::Reconnecting)) return states;
        }
    }

    ClientState settledState() { return static_cast<ClientState>(statesUntilSettled().back()); }

    // Moves the client's clock and wakes its thread to read it.
    void advanceClientMs(std::int64_t ms)
    {
        platform::advanceClock(client->clock, ms * 1000);
        platform::signalWakeEvent(client->commandEvent);
    }

    std::int64_t clientNowMs() const { return static_cast<std::int64_t>(platform::clockMillis(client->clock)); }

    // The time the waiting client tries again at, once it waits.
    std::int64_t awaitRetry()
    {
        const std::uint64_t deadline = platform::monotonicMillis() + peerPatienceMs;
        while (client->retryAtMs.load() < 0 && platform::monotonicMillis() < deadline) std::this_thread::yield();
        return client->retryAtMs.load();
    }

    std::string token()
    {
        std::lock_guard hold(client->mutex);
        return client->resumeToken;
    }
};
