// The link-client tool against the real host on loopback: it joins with the invitation and the
// alias given, sends the lines of its input and leaves with BYE; a host the invitation does not
// name is refused with exit code 1, and an invitation that does not read ends with 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/text_util.h"
#include "tests/support/link_host_fixture.h"

namespace {

using LinkClientToolTest = LinkHostTest;

struct ToolRun {
    int status = -1;
    std::string output;
};

// Runs the tool with the lines on its input; its exit status and what it printed.
ToolRun runTool(const std::string& input, const std::string& arguments)
{
    const std::filesystem::path output =
        std::filesystem::current_path() / ("link-client-" + std::to_string(platform::processId()) + ".txt");
    const std::string command = "printf '" + input + "' | " + std::string(TOVRIN_TOOLS_DIR) + "/link-client " +
                                arguments + " > " + output.string() + " 2>&1";
    ToolRun run;
    const int status = std::system(command.c_str());
    run.status = status >= 0 && (status & 0x7f) == 0 ? (status >> 8) & 0xff : -1;
    run.output = readWholeFile(output);
    std::filesystem::remove(output);
    return run;
}

TEST_F(LinkClientToolTest, JoinsSendsItsLinesAndLeaves)
{
    const std::string invitation = "tovrin://127.0.0.1:" + std::to_string(port()) + "/" + code(LinkRole::Spectator);
    const ToolRun run = runTool("DISPUTE 5\\n", "--alias Tool '" + invitation + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("# connected as spectator, peer 1, TLS 1.3\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("> DISPUTE 5\n"), std::string::npos) << run.output;
    EXPECT_TRUE(run.output.ends_with("# left with BYE\n")) << run.output;
    const LinkEvent joined = awaitEvent(LinkEventKind::PeerJoined);
    EXPECT_EQ(joined.text, "Tool");
    EXPECT_EQ(awaitEvent(LinkEventKind::Dispute).b, 5);
    EXPECT_EQ(awaitEvent(LinkEventKind::PeerLeft).a, joined.a);
}

TEST_F(LinkClientToolTest, RefusalsAndBadInvitations)
{
    // Another host's certificate: one symbol of the pin changed.
    std::string other = code(LinkRole::Player);
    other[0] = other[0] == 'Z' ? 'Y' : 'Z';
    const ToolRun refused = runTool("", "127.0.0.1:" + std::to_string(port()) + " " + other);
    EXPECT_EQ(refused.status, 1) << refused.output;
    EXPECT_NE(refused.output.find("# disconnected: refused\n"), std::string::npos) << refused.output;
    EXPECT_TRUE(eventsOf(LinkEventKind::PeerJoined).empty());

    const ToolRun unreadable = runTool("", "printer.local:47100 " + code(LinkRole::Player));
    EXPECT_EQ(unreadable.status, 2) << unreadable.output;
}

} // namespace
