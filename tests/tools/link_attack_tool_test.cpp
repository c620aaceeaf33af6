// The link-attack tool: it lists its attacks, refuses bad options, and a short run of one attack
// on the host prints the players' figures, the host's and the attack's.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/tool_runs.h"

namespace {

ToolRun runTool(const std::string& arguments)
{
    return runToolCommand(std::string(TOVRIN_TOOLS_DIR) + "/link-attack " + arguments);
}

TEST(LinkAttackToolTest, ListsItsAttacksAndRefusesBadOptions)
{
    const ToolRun list = runTool("list");
    EXPECT_EQ(list.status, 0);
    for (const char* attack : {"one-address", "scorekeepers", "client-ping-flood", "discovery-junk"})
        EXPECT_NE(list.output.find(std::string(attack) + " "), std::string::npos) << attack;
    for (const char* bad : {"", "run", "run nothing", "run silent --seconds 0", "run silent --minutes 1", "host"}) {
        const ToolRun run = runTool(bad);
        EXPECT_EQ(run.status, 2) << bad << ": " << run.output;
    }
}

TEST(LinkAttackToolTest, ARunOnTheHostReportsThePlayersTheHostAndTheAttack)
{
    const ToolRun run = runTool("run one-address --seconds 1");
    ASSERT_EQ(run.status, 0) << run.output;
    // Every join, resume and game of the players went through.
    const std::size_t players = run.output.find("players: ");
    ASSERT_NE(players, std::string::npos) << run.output;
    int counts[6] = {};
    ASSERT_EQ(std::sscanf(run.output.c_str() + players, "players: joined %d of %d, resumed %d of %d, games finished %d of %d",
                          &counts[0], &counts[1], &counts[2], &counts[3], &counts[4], &counts[5]),
              6)
        << run.output;
    EXPECT_GT(counts[0], 0);
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_EQ(counts[2], counts[3]);
    EXPECT_EQ(counts[4], counts[5]);
    EXPECT_NE(run.output.find("round trip p50 "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("host thread CPU "), std::string::npos) << run.output;
    // One address holds no more than eight places.
    EXPECT_NE(run.output.find("attack: joined 8, "), std::string::npos) << run.output;
}

} // namespace
