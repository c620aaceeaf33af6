// The queue of Link events to the UI thread: bounded, in order, one window message per event,
// and never losing what the tournament must not miss.
#include "link/link_events.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/doubles/recording.h"

namespace {

class LinkEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetServiceDoubles();
        takeLinkEvents();
        linkEventWindow = nullptr;
    }
    void TearDown() override
    {
        linkEventWindow = nullptr;
        takeLinkEvents();
    }
};

LinkEvent numbered(LinkEventKind kind, std::int64_t n)
{
    return LinkEvent{kind, n, 0, 0, {}};
}

TEST_F(LinkEventsTest, AFullQueueKeepsTheNewest4097InOrder)
{
    for (std::int64_t i = 0; i < 5000; ++i) postLinkEvent(numbered(LinkEventKind::PeerListChanged, i));
    const std::deque<LinkEvent> events = takeLinkEvents();
    ASSERT_EQ(events.size(), linkEventDropThreshold + 1);
    for (std::size_t i = 0; i < events.size(); ++i) ASSERT_EQ(events[i].a, static_cast<std::int64_t>(5000 - events.size() + i));
    EXPECT_TRUE(takeLinkEvents().empty());
}

TEST_F(LinkEventsTest, ResultsAndJournalFailuresAreNeverDropped)
{
    const LinkEventKind kept[] = {LinkEventKind::GameFinished, LinkEventKind::ScorekeeperResult, LinkEventKind::JournalFailed};
    for (std::int64_t i = 0; i < 3; ++i) postLinkEvent(numbered(kept[i], i));
    for (std::int64_t i = 3; i < 6000; ++i) {
        postLinkEvent(numbered(i % 1000 == 0 ? LinkEventKind::GameFinished : LinkEventKind::PeerJoined, i));
    }
    const std::deque<LinkEvent> events = takeLinkEvents();
    ASSERT_EQ(events.size(), linkEventDropThreshold + 1);
    std::vector<std::int64_t> protectedOnes;
    for (const LinkEvent& event : events) {
        if (!mayDropLinkEvent(event.kind)) protectedOnes.push_back(event.a);
    }
    EXPECT_EQ(protectedOnes, (std::vector<std::int64_t>{0, 1, 2, 1000, 2000, 3000, 4000, 5000}));
    // The rest are the newest droppable ones, still in order.
    EXPECT_EQ(events.back().a, 5999);
    for (std::size_t i = 1; i < events.size(); ++i) EXPECT_LT(events[i - 1].a, events[i].a);
}

TEST_F(LinkEventsTest, AQueueOfResultsOnlyGrowsRatherThanLoseOne)
{
    for (std::int64_t i = 0; i < 4200; ++i) postLinkEvent(numbered(LinkEventKind::ScorekeeperResult, i));
    postLinkEvent(numbered(LinkEventKind::PeerLeft, -1)); // nothing older may give way: this one goes
    postLinkEvent(numbered(LinkEventKind::JournalFailed, 4200));
    const std::deque<LinkEvent> events = takeLinkEvents();
    ASSERT_EQ(events.size(), 4201u);
    EXPECT_EQ(events.back().kind, LinkEventKind::JournalFailed);
    for (std::size_t i = 0; i < events.size(); ++i) ASSERT_EQ(events[i].a, static_cast<std::int64_t>(i));
}

// A newer result for the same game (from the same scorekeeper) takes the place of the one still
// queued; so does a second journal failure.
TEST_F(LinkEventsTest, APendingResultGivesWayToANewerOneForTheSameGame)
{
    postLinkEvent(LinkEvent{LinkEventKind::ScorekeeperResult, 5, 3, 17, {}});
    postLinkEvent(LinkEvent{LinkEventKind::GameFinished, 3, 1, 0, {}});
    postLinkEvent(numbered(LinkEventKind::PeerLeft, 9));
    postLinkEvent(LinkEvent{LinkEventKind::ScorekeeperResult, 6, 3, 18, {}});
    postLinkEvent(LinkEvent{LinkEventKind::ScorekeeperResult, 5, 4, 19, {}});
    postLinkEvent(numbered(LinkEventKind::JournalFailed, 0));
    for (std::int64_t c = 20; c < 1000; ++c) postLinkEvent(LinkEvent{LinkEventKind::ScorekeeperResult, 5, 3, c, {}});
    postLinkEvent(LinkEvent{LinkEventKind::GameFinished, 3, 2, 106, {}});
    postLinkEvent(numbered(LinkEventKind::JournalFailed, 1));
    EXPECT_EQ(linkEventQueueSize().events, 6u);

    std::vector<std::vector<std::int64_t>> seen;
    for (const LinkEvent& event : takeLinkEvents())
        seen.push_back({static_cast<std::int64_t>(event.kind), event.a, event.b, event.c});
    const auto result = static_cast<std::int64_t>(LinkEventKind::ScorekeeperResult);
    EXPECT_EQ(seen, (std::vector<std::vector<std::int64_t>>{{result, 5, 3, 999},
                                                            {static_cast<std::int64_t>(LinkEventKind::GameFinished), 3, 2, 106},
                                                            {static_cast<std::int64_t>(LinkEventKind::PeerLeft), 9, 0, 0},
                                                            {result, 6, 3, 18},
                                                            {result, 5, 4, 19},
                                                            {static_cast<std::int64_t>(LinkEventKind::JournalFailed), 1, 0, 0}}));
    // Taken, they are gone: the next result for the game queues anew.
    postLinkEvent(LinkEvent{LinkEventKind::ScorekeeperResult, 5, 3, 1000, {}});
    EXPECT_EQ(takeLinkEvents().size(), 1u);
}

// Frames of a hostile host as the client hands them on: 4097 of them at 64 KiB would be a
// quarter gigabyte; the queue keeps the newest that fit its bytes, in order, and never drops
// what must not be lost for the bytes either.
TEST_F(LinkEventsTest, TheQueueIsBoundedByItsBytesToo)
{
    postLinkEvent(numbered(LinkEventKind::GameFinished, -1));
    const std::string frame(65'536, 'x');
    for (std::int64_t i = 0; i < 4097; ++i) postLinkEvent(LinkEvent{LinkEventKind::ClientLine, i, 0, 0, frame});
    EXPECT_LE(linkEventQueueSize().bytes, linkEventByteLimit);
    const std::deque<LinkEvent> events = takeLinkEvents();
    std::size_t bytes = 0;
    for (const LinkEvent& event : events) bytes += event.text.size();
    EXPECT_LE(bytes, linkEventByteLimit);
    EXPECT_GE(bytes, linkEventByteLimit - 2 * frame.size());
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front().kind, LinkEventKind::GameFinished);
    EXPECT_EQ(events.back().a, 4096);
    for (std::size_t i = 2; i < events.size(); ++i) ASSERT_EQ(events[i].a, events[i - 1].a + 1);
    EXPECT_EQ(linkEventQueueSize().bytes, 0u);
}

// A test or tool waiting for one kind takes it with what came before, and leaves the rest queued.
TEST_F(LinkEventsTest, TakingThroughAKindLeavesTheLaterEvents)
{
    postLinkEvent(numbered(LinkEventKind::PeerJoined, 1));
    postLinkEvent(numbered(LinkEventKind::GameFinished, 2));
    postLinkEvent(numbered(LinkEventKind::PeerLeft, 3));
    postLinkEvent(numbered(LinkEventKind::PeerLeft, 4));
    LinkEvent found;
    EXPECT_FALSE(takeLinkEventsThrough(LinkEventKind::Dispute, found));
    ASSERT_TRUE(takeLinkEventsThrough(LinkEventKind::PeerLeft, found));
    EXPECT_EQ(found.a, 3);
    const std::deque<LinkEvent> rest = takeLinkEvents();
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest.front().a, 4);
}

TEST_F(LinkEventsTest, EveryEventPostsOneMessageOnceAWindowIsSet)
{
    postLinkEvent(numbered(LinkEventKind::PeerLeft, 1));
    linkEventWindow = &fakeMainWindow;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (std::int64_t i = 0; i < 250; ++i) postLinkEvent(LinkEvent{LinkEventKind::Dispute, t, i, 0, {}});
        });
    }
    for (std::thread& thread : threads) thread.join();
    const std::deque<LinkEvent> events = takeLinkEvents();
    ASSERT_EQ(events.size(), 1001u);
    std::vector<std::int64_t> next(4, 0);
    for (std::size_t i = 1; i < events.size(); ++i) EXPECT_EQ(events[i].b, next[events[i].a]++);
    std::lock_guard hold(postedMessagesLock);
    ASSERT_EQ(serviceCalls.postedMessages.size(), 1000u);
    for (const auto& [window, message] : serviceCalls.postedMessages) {
        EXPECT_EQ(window, &fakeMainWindow);
        EXPECT_EQ(message, linkEventMessage);
    }
}

} // namespace
