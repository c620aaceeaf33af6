// A started Link host on loopback with a manual clock, and scripted peers that join it, for
// the host's tests. Events are read straight from the queue the UI thread would drain.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/text_util.h"
#include "link/invitation_secrets.h"
#include "link/link_events.h"
#include "link/link_host.h"
#include "platform/files.h"
#include "platform/monotonic_clock.h"
#include "tests/doubles/recording.h"
#include "tests/support/link_peers.h"

// Ten ports of this test process's own, away from the ports Link uses for real and from the
// ephemeral range, so tests running side by side rarely meet.
inline std::int32_t testPortBase()
{
    return 10000 + (platform::processId() % 2000) * 10;
}

// What WELCOME gave a joined peer.
struct JoinedPeer {
    TestPeer peer;
    std::int32_t peerId = 0;
    std::int32_t role = -1;
    std::string token; // resume token, 32 hex digits
};

class LinkHostTest : public ::testing::Test {
protected:
    static constexpr std::int64_t startMicros = 1'000'000'000'000; // the manual clock's start
    std::unique_ptr<LinkHost> host = std::make_unique<LinkHost>();
    TlsCredentials clientCredentials;

    void SetUp() override
    {
        resetServiceDoubles();
        takeLinkEvents();
        linkEventWindow = &fakeMainWindow;
        platform::setManualClock(host->clock, startMicros);
        host->firstPort = testPortBase();
        ASSERT_TRUE(acquireTlsCredentials(nullptr, false, clientCredentials));
        ASSERT_TRUE(startHost(*host));
    }

    void TearDown() override
    {
        stopHost(*host);
        freeTlsCredentials(clientCredentials);
        linkEventWindow = nullptr;
        takeLinkEvents();
    }

    std::uint16_t port() const { return static_cast<std::uint16_t>(host->port.load()); }
    std::string pin() const { return host->certificate.fingerprint.substr(0, fingerprintPrefixBytes); }
    std::string code(LinkRole role) { return invitationCode(host->certificate, host->secrets, role); }

    void advanceClockMs(std::int64_t ms) { platform::advanceClock(host->clock, ms * 1000); }
    // A pass of the host's loop now, for rules that read the clock.
    void wakeHost() { queueHostCommand(*host, ""); }

    // Connected and through the TLS handshake, not joined.
    TestPeer connectTls(const std::string& source = "127.0.0.1")
    {
        TestPeer peer;
        EXPECT_TRUE(connectPeer(peer, "127.0.0.1", port(), source));
        EXPECT_TRUE(handshakePeer(peer, clientCredentials, pin()));
        return peer;
    }

    // HELLO with the role's code; the reply.
    std::string hello(TestPeer& peer, LinkRole role, const std::string& alias)
    {
        EXPECT_TRUE(sendPayload(peer, "HELLO 1 " + code(role) + "\n" + alias));
        return nextReply(peer).value_or("");
    }

    JoinedPeer welcomed(TestPeer peer, const std::string& welcome)
    {
        JoinedPeer joined;
        EXPECT_EQ(messageField(welcome, 0), "WELCOME") << welcome;
        joined.role = static_cast<std::int32_t>(numberField(welcome, 1));
        joined.peerId = static_cast<std::int32_t>(numberField(welcome, 2));
        joined.token = messageField(welcome, 3);
        joined.peer = std::move(peer);
        return joined;
    }

    JoinedPeer join(LinkRole role, const std::string& alias = "peer", const std::string& source = "127.0.0.1")
    {
        TestPeer peer = connectTls(source);
        const std::string welcome = hello(peer, role, alias);
        return welcomed(std::move(peer), welcome);
    }

    // Every command queued so far has run once the peer sees this note.
    void commandsDone(JoinedPeer& joined)
    {
        queueHostCommand(*host, "note " + std::to_string(joined.peerId) + " done");
        EXPECT_EQ(nextReply(joined.peer), "NOTE done");
    }

    // The host's answer to one message from the peer.
    std::string ask(TestPeer& peer, const std::string& payload)
    {
        EXPECT_TRUE(sendPayload(peer, payload));
        return nextReply(peer).value_or("(closed)");
    }

    const PeerInfo* listedPeer(std::int32_t peerId)
    {
        peers = connectedPeers(*host);
        const auto found = std::find_if(peers.begin(), peers.end(), [peerId](const PeerInfo& p) { return p.peerId == peerId; });
        return found == peers.end() ? nullptr : &*found;
    }

    // Waits for the next event of the kind, dropping the others before it; kind PeerListChanged
    // with a = -1 when none came.
    static LinkEvent awaitEvent(LinkEventKind kind)
    {
        const std::uint64_t deadline = platform::monotonicMillis() + peerPatienceMs;
        while (platform::monotonicMillis() < deadline) {
            LinkEvent event;
            if (takeLinkEventsThrough(kind, event)) return event;
            std::this_thread::yield();
        }
        return LinkEvent{LinkEventKind::PeerListChanged, -1, 0, 0, {}};
    }

    // The id of the next peer that left, once the list without it is published.
    static std::int64_t awaitLeaving()
    {
        const std::int64_t peerId = awaitEvent(LinkEventKind::PeerLeft).a;
        awaitEvent(LinkEventKind::PeerListChanged);
        return peerId;
    }

    // The events queued so far of one kind, the rest dropped.
    static std::vector<LinkEvent> eventsOf(LinkEventKind kind)
    {
        std::vector<LinkEvent> kept;
        for (LinkEvent& event : takeLinkEvents()) {
            if (event.kind == kind) kept.push_back(std::move(event));
        }
        return kept;
    }

    std::vector<PeerInfo> peers;
};
