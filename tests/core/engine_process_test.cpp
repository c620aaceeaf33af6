// Engine programs over pipes, with stand-in engines that misbehave in the ways real ones do.
#include "core/engine_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/engine_jobs.h"
#include "core/text_util.h"
#include "tests/support/engine_folder.h"

namespace {

class EngineProcessTest : public ::testing::Test {
protected:
    CurrentFolder folder{fakeEngineFolder};

    void TearDown() override
    {
        threadJobId = 0;
        currentJob = 0;
        expectNoChildProcesses();
    }
};

bool processGone(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return true;
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

TEST_F(EngineProcessTest, RepliesArriveWholeWhateverTheLineEndsAndChunks)
{
    for (const char* program : {"./fake-engine", "./fake-crlf", "./fake-split", "./fake-slow"}) {
        SCOPED_TRACE(program);
        EngineProcess engine;
        startEngineProcess(engine, program);
        EXPECT_TRUE(engineRunning(engine));
        sendEngineLine(engine, "ping one two");
        sendEngineLine(engine, "count setoption");
        // Lines before the awaited one are dropped; the awaited one comes without CR.
        EXPECT_EQ(readEngineReply(engine, "count "), "count 1"); // the Hash option of the handshake
        sendEngineLine(engine, "ping three");
        EXPECT_EQ(readEngineReply(engine, "pong"), "pong three");
        stopEngineProcess(engine);
        EXPECT_FALSE(engineRunning(engine));
    }
}

TEST_F(EngineProcessTest, StartingARunningProgramSendsNothing)
{
    EngineProcess engine;
    startEngineProcess(engine, "./fake-engine");
    const int pid = engine.child.pid;
    startEngineProcess(engine, "./fake-engine");
    EXPECT_EQ(engine.child.pid, pid);
    sendEngineLine(engine, "count uci");
    EXPECT_EQ(readEngineReply(engine, "count "), "count 1");
}

TEST_F(EngineProcessTest, AnEmptyPrefixTakesTheNextLine)
{
    EngineProcess engine;
    startEngineProcess(engine, "./fake-engine");
    sendEngineLine(engine, "ping x");
    EXPECT_EQ(readEngineReply(engine, ""), "pong x");
}

TEST_F(EngineProcessTest, AProgramThatExitsMidReplyIsClosedAfterItsWholeLines)
{
    EngineProcess engine;
    startEngineProcess(engine, "./fake-crash");
    sendEngineLine(engine, "go");
    // The whole line before the exit is still delivered; the cut-off "bestm..." never is.
    EXPECT_EQ(readEngineReply(engine, "info"), "info string going down");
    EXPECT_EQ(failureOf([&] { readEngineReply(engine, "bestmove"); }), "engine closed");
    // Once closed, every later read is closed too.
    EXPECT_EQ(failureOf([&] { readEngineReply(engine, "bestmove"); }), "engine closed");
    stopEngineProcess(engine);
}

TEST_F(EngineProcessTest, AFailedStartLeavesARecordThatStartsAgainAfterStop)
{
    EngineProcess engine;
    EXPECT_EQ(failureOf([&] { startEngineProcess(engine, "./no-such-engine"); }), "validation");
    EXPECT_FALSE(engineRunning(engine));
    startEngineProcess(engine, "./fake-engine");
    stopEngineProcess(engine);

    EXPECT_EQ(failureOf([&] { startEngineProcess(engine, "./fake-dead"); }), "engine closed");
    stopEngineProcess(engine);
    EXPECT_FALSE(engineRunning(engine));
    startEngineProcess(engine, "./fake-engine");
    sendEngineLine(engine, "ping again");
    EXPECT_EQ(readEngineReply(engine, "pong"), "pong again");

    // Stopping twice, or a record that never started, is harmless.
    stopEngineProcess(engine);
    stopEngineProcess(engine);
    EngineProcess never;
    stopEngineProcess(never);
    EXPECT_EQ(failureOf([&] { sendEngineLine(never, "uci"); }), "validation");
}

TEST_F(EngineProcessTest, StopIsSentOnceWhenTheJobGoesStaleAndOnlyWhileCollectingLines)
{
    struct Case {
        const char* name;
        bool stale;
        bool collect;
        const char* stops;
    };
    const Case cases[] = {
        {"stale job collecting lines", true, true, "count 1"},
        {"current job", false, true, "count 0"},
        {"stale job not collecting", true, false, "count 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineProcess engine;
        startEngineProcess(engine, "./fake-engine");
        threadJobId = 5;
        currentJob = c.stale ? 6 : 5;
        std::vector<std::string> pv;
        sendEngineLine(engine, "go");
        const std::string best = readEngineReply(engine, "bestmove ", c.collect ? &pv : nullptr);
        threadJobId = 0;
        EXPECT_EQ(best, "bestmove e2e4 ponder e7e5");
        sendEngineLine(engine, "count stop");
        EXPECT_EQ(readEngineReply(engine, "count "), c.stops);
        if (c.collect) {
            // Only the " pv " lines are kept; a stale search ends early.
            ASSERT_FALSE(pv.empty());
            for (const std::string& line : pv) EXPECT_NE(line.find(" pv "), std::string::npos) << line;
            EXPECT_EQ(pv.size() < 30, c.stale);
        }
        stopEngineProcess(engine);
    }
}

TEST_F(EngineProcessTest, AJobThatGoesStaleDuringASilentSearchStillStopsIt)
{
    // No output arrives to wake the read, so only its short waits can notice the newer job;
    // without them the read would sit out the whole timeout.
    EngineProcess engine;
    startEngineProcess(engine, "./fake-quiet");
    threadJobId = 5;
    currentJob = 5;
    std::thread newerJob([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        currentJob = 6;
    });
    std::vector<std::string> pv;
    sendEngineLine(engine, "go");
    std::string best;
    const std::string outcome = failureOf([&] { best = readEngineReply(engine, "bestmove", &pv); });
    newerJob.join();
    EXPECT_EQ(outcome, "ok");
    EXPECT_EQ(best, "bestmove e2e4");
    sendEngineLine(engine, "count stop");
    EXPECT_EQ(readEngineReply(engine, "count "), "count 1");
}

TEST_F(EngineProcessTest, StoppingAHungProgramEndsItsWholeGroupPromptly)
{
    EngineProcess engine;
    startEngineProcess(engine, "./fake-hang");
    sendEngineLine(engine, "hang");
    const std::string line = readEngineReply(engine, "grandchild ");
    const int grandchild = std::stoi(line.substr(11));
    ASSERT_GT(grandchild, 0);
    EXPECT_FALSE(processGone(grandchild));

    const std::uint64_t before = tickCount();
    stopEngineProcess(engine);
    // The grandchild holds the output pipe open; the stop must not wait for it.
    EXPECT_LT(tickCount() - before, 1000u);
    for (int i = 0; i < 100 && !processGone(grandchild); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(processGone(grandchild));
}

TEST_F(EngineProcessTest, OtherLinesDoNotPutOffTheTimeout)
{
    EngineProcess engine;
    startEngineProcess(engine, "./fake-chatty");
    sendEngineLine(engine, "go");
    std::vector<std::string> pv;
    const std::uint64_t before = tickCount();
    EXPECT_EQ(failureOf([&] { readEngineReply(engine, "bestmove ", &pv); }), "timeout");
    const std::uint64_t waited = tickCount() - before;
    EXPECT_GE(waited, engineReplyTimeoutMs);
    EXPECT_LT(waited, engineReplyTimeoutMs + 2000);
    EXPECT_GT(pv.size(), 50u); // lines kept arriving all along
}

TEST_F(EngineProcessTest, AContextStopsBothProgramsWhenItEnds)
{
    {
        EngineContext context;
        startEngineProcess(context.fairy, "./fake-engine");
        startEngineProcess(context.stockfish, "./fake-crlf");
        EXPECT_EQ(platform::childProcessIds().size(), 2u);
        EXPECT_EQ(context.fairyVariant, -1);
    }
    expectNoChildProcesses();
}

} // namespace
