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
