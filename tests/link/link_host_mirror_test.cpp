// Tournament mirroring: the line delta and its hash, and a running host bringing scripted peers
// to each published revision by delta, whole text or pages, and again after a RESYNC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/link_line_delta.h"
#include "tests/support/link_host_fixture.h"

namespace {

TEST(LineDeltaTest, DeltasCarryTheChangedLinesAndTheCount)
{
    struct Case {
        std::string oldText;
        std::string newText;
        std::string delta;
    };
    const Case cases[] = {
        {"a\nb", "a\nc\n", "3\n1\tc\n2\t\n"},
        {"a\nb\nc", "a\nb\nc", "3\n"},
        {"a\nb\nc", "a", "1\n"},
        {"", "x", "1\n0\tx\n"},
        {"x", "", "1\n0\t\n"},
        {"same\nold", "new\nold\nmore", "3\n0\tnew\n2\tmore\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(makeLineDelta(c.oldText, c.newText), c.delta) << c.newText;
        std::string applied;
        ASSERT_TRUE(applyLineDelta(c.oldText, c.delta, applied)) << c.delta;
        EXPECT_EQ(applied, c.newText);
    }
}

TEST(LineDeltaTest, MalformedDeltasFailToApply)
{
    std::string out = "kept";
    for (const char* delta : {"", "3", "0\n", "400001\n", "-1\n", "x\n", "2\n2\tx\n", "2\n-1\tx\n", "2\n1 x\n",
                              "2\n1x\tx\n", "1\n\t\n"}) {
        EXPECT_FALSE(applyLineDelta("a\nb", delta, out)) << delta;
    }
    // Empty entries are skipped; the largest count stands.
    EXPECT_TRUE(applyLineDelta("a", "400000\n\n0\tb\n", out));
    EXPECT_EQ(out.size(), 1u + 399'999u);
    // A result beyond what the tournament reader takes fails; up to it succeeds.
    const std::string big(maxTourneyTextBytes - 2, 'x');
    EXPECT_TRUE(applyLineDelta(big, "2\n1\ty\n", out));
    EXPECT_EQ(out.size(), maxTourneyTextBytes);
    EXPECT_FALSE(applyLineDelta(big, "2\n1\tyz\n", out));
}

// One limit for the tournament text, on the host, in the delta and in the reader: a text of
// 4,000,001 bytes is refused by the reader, so no delta makes one.
TEST(LineDeltaTest, NoDeltaMakesATextTheTournamentReaderRefuses)
{
    std::string out;
    const std::string text(3'999'998, 'x');
    EXPECT_TRUE(applyLineDelta(text, "2\n1\ty\n", out));
    EXPECT_EQ(out.size(), 4'000'000u);
    EXPECT_FALSE(applyLineDelta(text, "2\n1\tyz\n", out));
    Tourney tourney;
    EXPECT_FALSE(readTourney(std::string(4'000'001, '\n'), tourney));
}

TEST(LineDeltaTest, HashIsFnv1aFromTheProgramsOwnBasis)
{
    EXPECT_EQ(hex16(tourneyTextHash("")), "14650fb0739d0383");
    EXPECT_EQ(hex16(0), "0000000000000000");
    EXPECT_EQ(hex16(0xfedcba9876543210ULL), "fedcba9876543210");
    // One byte by hand: (basis ^ 'a') * prime mod 2^64.
    EXPECT_EQ(tourneyTextHash("a"), (1469598103934665603ULL ^ 0x61ULL) * 1099511628211ULL);
    EXPECT_NE(tourneyTextHash("ab"), tourneyTextHash("ba"));
}

// A joined peer's copy of the tournament, kept as the client keeps it.
struct Mirror {
    std::int64_t revision = -1;
    std::string text;
    std::vector<std::string> pages;
    std::vector<std::string> received; // the verbs, in order
};

class LinkMirrorTest : public LinkHostTest {
protected:
    void publish(std::int32_t revision, const std::string& text)
    {
        {
            std::lock_guard hold(host->mutex);
            host->publishedText = text;
            host->publishedRevision = revision;
        }
        wakeHost();
    }

    // Takes one transfer; false when the delta does not fit the copy (the client then asks again).
    static bool take(Mirror& mirror, const std::string& payload)
    {
        const std::string verb = messageField(payload, 0);
        mirror.received.push_back(verb);
        const std::string body = payload.substr(payload.find('\n') + 1);
        if (verb == "TOUR") {
            mirror.revision = numberField(payload, 1);
            mirror.text = body;
        } else if (verb == "TOURP") {
            mirror.pages.push_back(body);
            if (numberField(payload, 3) + 1 == numberField(payload, 4)) {
                mirror.text.clear();
                for (const std::string& page : mirror.pages) mirror.text += page;
                mirror.pages.clear();
                mirror.revision = numberField(payload, 1);
            }
        } else if (verb == "TDELTA") {
            std::string next;
            if (numberField(payload, 1) != mirror.revision || !applyLineDelta(mirror.text, body, next) ||
                hex16(tourneyTextHash(next)) != messageField(payload, 4))
                return false;
            mirror.text = next;
            mirror.revision = numberField(payload, 2);
        }
        return true;
    }

    // The next transfer the peer receives, taken into its copy.
    bool receive(JoinedPeer& peer, Mirror& mirror) { return take(mirror, nextReply(peer.peer).value_or("")); }

    // Lines of a tournament-like text; line `changed` differs by revision.
    static std::string textOf(std::size_t lines, std::int32_t revision, std::size_t changed = 3)
    {
        std::string text;
        for (std::size_t i = 0; i < lines; ++i) {
            text += "game " + std::to_string(i) + (i == changed ? " result " + std::to_string(revision) : "") + "\n";
        }
        return text;
    }
};

TEST_F(LinkMirrorTest, PeersFollowEveryRevisionByDeltaWithItsHash)
{
    publish(1, textOf(40, 1));
    JoinedPeer peer = join(LinkRole::Spectator);
    Mirror mirror;
    ASSERT_TRUE(receive(peer, mirror));
    EXPECT_EQ(mirror.received.back(), "TOUR");
    EXPECT_EQ(mirror.text, textOf(40, 1));

    for (std::int32_t revision = 2; revision <= 4; ++revision) {
        advanceClockMs(500);
        publish(revision, textOf(40, revision));
        ASSERT_TRUE(receive(peer, mirror));
        EXPECT_EQ(mirror.received.back(), "TDELTA");
        EXPECT_EQ(mirror.revision, revision);
        EXPECT_EQ(mirror.text, textOf(40, revision));
    }
    // Most lines changed: the delta is not worth it and the whole text goes.
    advanceClockMs(500);
    std::string rewritten = textOf(40, 5);
    for (char& c : rewritten) c = c == 'g' ? 'G' : c;
    publish(5, rewritten);
    ASSERT_TRUE(receive(peer, mirror));
    EXPECT_EQ(mirror.received.back(), "TOUR");
    EXPECT_EQ(mirror.text, rewritten);
}

TEST_F(LinkMirrorTest, APeerBehindTheHistoryGetsTheWholeText)
{
    publish(1, textOf(40, 1));
    JoinedPeer peer = join(LinkRole::Player);
    Mirror mirror;
    ASSERT_TRUE(receive(peer, mirror));
    // Nine revisions within the 500 ms a peer waits between transfers: revision 1 leaves the
    // history of eight before the peer's turn comes again.
    for (std::int32_t revision = 2; revision <= 10; ++revision) {
        publish(revision, textOf(40, revision));
        commandsDone(peer);
    }
    advanceClockMs(500);
    wakeHost();
    ASSERT_TRUE(receive(peer, mirror));
    EXPECT_EQ(mirror.received, (std::vector<std::string>{"TOUR", "TOUR"}));
    EXPECT_EQ(mirror.revision, 10);
    EXPECT_EQ(mirror.text, textOf(40, 10));
}

TEST_F(LinkMirrorTest, APeerThatMissedADeltaResyncsToTheHostsExactText)
{
    publish(1, textOf(50, 1));
    JoinedPeer peer = join(LinkRole::Scorekeeper);
    Mirror mirror;
    ASSERT_TRUE(receive(peer, mirror));
    advanceClockMs(500);
    publish(2, textOf(50, 2));
    ASSERT_TRUE(nextReply(peer.peer).has_value()); // lost on the way: the copy stays at 1
    advanceClockMs(500);
    publish(3, textOf(50, 3));
    EXPECT_FALSE(receive(peer, mirror)); // from revision 2, which this copy never had
    ASSERT_TRUE(sendPayload(peer.peer, "RESYNC"));
    ASSERT_TRUE(receive(peer, mirror));
    EXPECT_EQ(mirror.received.back(), "TOUR");
    EXPECT_EQ(mirror.text, textOf(50, 3));

    // Asked again within 2 s: nothing now, the whole text once the window opens.
    advanceClockMs(1000);
    ASSERT_TRUE(sendPayload(peer.peer, "RESYNC"));
    ASSERT_TRUE(sendPayload(peer.peer, "RESYNC"));
    EXPECT_EQ(ask(peer.peer, "PING 1"), "PONG 1");
    advanceClockMs(999);
    wakeHost();
    EXPECT_EQ(ask(peer.peer, "PING 2"), "PONG 2");
    advanceClockMs(1);
    wakeHost();
    ASSERT_TRUE(receive(peer, mirror));
    EXPECT_EQ(mirror.received.back(), "TOUR");
    EXPECT_EQ(mirror.text, textOf(50, 3));
    EXPECT_EQ(ask(peer.peer, "PING 3"), "PONG 3"); // one resend for both
}

TEST_F(LinkMirrorTest, ATextTheTournamentReaderRefusesIsNotSent)
{
    std::string text(4'000'001, 'x');
    for (std::size_t i = 80; i < text.size(); i += 81) text[i] = '\n';
    publish(1, text);
    JoinedPeer peer = join(LinkRole::Spectator, "reader", "127.0.0.2");
    EXPECT_EQ(ask(peer.peer, "PING 1"), "PONG 1");
}

TEST_F(LinkMirrorTest, LongTextsGoInPagesOf65000Bytes)
{
    struct Case {
        std::size_t bytes;
        std::vector<std::string> verbs;
        std::vector<std::size_t> pageSizes;
    };
    const Case cases[] = {
        {65'471, {"TOUR"}, {}},
        {65'472, {"TOURP", "TOURP"}, {65'000, 472}},
        {200'001, {"TOURP", "TOURP", "TOURP", "TOURP"}, {65'000, 65'000, 65'000, 5001}},
    };
    std::int32_t revision = 0;
    for (const Case& c : cases) {
        std::string text(c.bytes, 'x');
        for (std::size_t i = 80; i < text.size(); i += 81) text[i] = '\n';
        publish(++revision, text);
        JoinedPeer peer = join(LinkRole::Spectator, "reader", peerSourceAddress(revision));
        Mirror mirror;
        std::vector<std::size_t> pageSizes;
        for (std::size_t i = 0; i < c.verbs.size(); ++i) {
            const std::string payload = nextReply(peer.peer).value_or("");
            if (messageField(payload, 0) == "TOURP") {
                pageSizes.push_back(payload.size() - payload.find('\n') - 1);
                EXPECT_EQ(numberField(payload, 3), static_cast<std::int64_t>(i));
                EXPECT_EQ(numberField(payload, 4), static_cast<std::int64_t>(c.verbs.size()));
            }
            ASSERT_TRUE(take(mirror, payload));
        }
        EXPECT_EQ(mirror.received, c.verbs) << c.bytes;
        EXPECT_EQ(pageSizes, c.pageSizes) << c.bytes;
        EXPECT_EQ(mirror.text, text) << c.bytes;
        EXPECT_EQ(mirror.revision, revision);
    }
}

} // namespace
