// The link-client tool against the real host on loopback: it joins with the invitation and the
// alias given, sends the lines of its input and leaves with BYE; a host the invitation does not
// name is refused with exit code 1, and an invitation that does not read ends with 2.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/link_host_fixture.h"
#include "tests/support/tool_runs.h"

namespace {

using LinkClientToolTest = LinkHostTest;

// Runs the tool with the lines on its input; its exit status and what it printed.
ToolRun runTool(const std::string& input, const std::string& arguments)
{
    return runToolCommand("printf '" + input + "' | " + std::string(TOVRIN_TOOLS_DIR) + "/link-client " + arguments);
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
