#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/text_util.h"

namespace {
struct ToolRun {
    int status;
    std::string output;
};

// Runs the tool with fixed, quoted arguments. The output goes to a file named after the test in
// the build's test folder, so that tests running at the same time never share it.
ToolRun runPerft(const std::string& arguments)
{
    const std::filesystem::path output = std::filesystem::current_path() /
        (std::string("checkers_perft_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
    const std::string command =
        std::string("\"") + TOVRIN_TOOLS_DIR + "/checkers-perft\" " + arguments + " >\"" + output.string() + "\" 2>&1";
    const int status = std::system(command.c_str());
    ToolRun run{status, readWholeFile(output)};
    std::filesystem::remove(output);
    return run;
}
} // namespace

TEST(CheckersPerftTool, PrintsEachDepthThenTheSpeed)
{
    const ToolRun run = runPerft("start 5");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string counts = "perft 1 7\nperft 2 49\nperft 3 302\nperft 4 1469\nperft 5 7361\n";
    ASSERT_EQ(run.output.substr(0, counts.size()), counts);
    const std::string speed = run.output.substr(counts.size());
    EXPECT_EQ(speed.rfind("leaves per second ", 0), 0u) << speed;
    EXPECT_EQ(speed.back(), '\n');

    const ToolRun fromText = runPerft("'W:WK3,11,K22,25,29:B6,10,K19,23,K30' 3");
    ASSERT_EQ(fromText.status, 0) << fromText.output;
    EXPECT_EQ(fromText.output.rfind("perft 1 8\nperft 2 17\nperft 3 118\nleaves per second ", 0), 0u);
}

TEST(CheckersPerftTool, RefusesBadArguments)
{
    for (const char* arguments : {"'B:W0:B1' 3", "start 0", "start x", "start", "start 3 4"}) {
        const ToolRun run = runPerft(arguments);
        EXPECT_NE(run.status, 0) << arguments;
        EXPECT_EQ(run.output.find("perft 1"), std::string::npos) << arguments;
    }
}
