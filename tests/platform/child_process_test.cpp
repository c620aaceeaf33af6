#include "platform/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

using platform::ChildOutput;
using platform::ChildProcess;

namespace {

constexpr int patienceMs = 10000;

// Reads until the output holds `wanted` or ends; a hang fails the test instead of blocking it.
std::string readUntil(ChildProcess& child, const std::string& wanted)
{
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
    while (output.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        if (platform::readFromChild(child, output, 100) == ChildOutput::Closed) break;
    }
    return output;
}

std::string readToEnd(ChildProcess& child)
{
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (platform::readFromChild(child, output, 100) == ChildOutput::Closed) break;
    }
    return output;
}

// A process that has ended is gone from /proc or waits there as a zombie for its reaper.
bool processEnded(const std::string& pid)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return true;
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

} // namespace

TEST(ChildProcess, LinesGoInAndComeBackWholeEvenWhenLong)
{
    ChildProcess child;
    platform::startChild(child, "/bin/cat");
    const std::string longLine(200000, 'x');
    // cat echoes while we write, so a long line cannot fill both pipes and block.
    std::thread writer([&] {
        platform::writeLineToChild(child, "first");
        platform::writeLineToChild(child, longLine);
        platform::writeLineToChild(child, "last");
    });
    const std::string output = readUntil(child, "last\n");
    writer.join();
    EXPECT_EQ(output, "first\n" + longLine + "\nlast\n");
    platform::stopChild(child);
    EXPECT_EQ(child.pid, -1);
    EXPECT_EQ(child.inputFd, -1);
    EXPECT_EQ(child.outputFd, -1);
}

TEST(ChildProcess, ArgumentsReachTheProgramVerbatimWithoutAShell)
{
    ChildProcess child;
    platform::startChild(child, "/bin/echo", {"a  b;c", "$HOME", "*"});
    EXPECT_EQ(readToEnd(child), "a  b;c $HOME *\n");
    platform::stopChild(child);
}

TEST(ChildProcess, StandardErrorArrivesOnTheOutputPipe)
{
    ChildProcess child;
    platform::startChild(child, "/bin/sh", {"-c", "echo to-error >&2"});
    EXPECT_EQ(readToEnd(child), "to-error\n");
    platform::stopChild(child);
}

TEST(ChildProcess, SilenceIsATimeoutAndAnExitIsClosed)
{
    ChildProcess child;
    platform::startChild(child, "/bin/cat");
    std::string output;
    EXPECT_EQ(platform::readFromChild(child, output, 50), ChildOutput::Timeout);
    EXPECT_TRUE(output.empty());
    platform::stopChild(child);
    EXPECT_EQ(platform::readFromChild(child, output, 50), ChildOutput::Closed);

    platform::startChild(child, "/bin/true");
    EXPECT_EQ(readToEnd(child), "");
    EXPECT_EQ(platform::readFromChild(child, output, 50), ChildOutput::Closed);
    platform::stopChild(child);
}

TEST(ChildProcess, MissingOrUnrunnableProgramFailsWithValidationAndLeavesTheRecordReusable)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::filesystem::path notExecutable = folder / "tovrin-child-not-executable.txt";
    std::ofstream(notExecutable) << "plain text\n";
    std::filesystem::permissions(notExecutable, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    for (const std::filesystem::path& program :
         {std::filesystem::path("/nonexistent/engine"), std::filesystem::path("cat"), notExecutable, folder}) {
        ChildProcess child;
        try {
            platform::startChild(child, program);
            ADD_FAILURE() << program << " started";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "validation") << program;
        }
        EXPECT_EQ(child.pid, -1) << program;
        EXPECT_EQ(child.inputFd, -1) << program;
        platform::startChild(child, "/bin/echo", {"again"});
        EXPECT_EQ(readToEnd(child), "again\n");
        platform::stopChild(child);
    }
    std::filesystem::remove(notExecutable);
}

TEST(ChildProcess, WritingToAChildThatHasGoneFailsInsteadOfKillingUs)
{
    ChildProcess child;
    platform::startChild(child, "/bin/true");
    readToEnd(child);
    // The output can end before the process does (a program may close its output at exit), so
    // wait until it is gone: then its input is closed too.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
    while (!processEnded(std::to_string(child.pid)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    // A child gone is an engine closed; no child at all is a misuse.
    std::string failure;
    try {
        platform::writeLineToChild(child, "uci");
    } catch (const std::runtime_error& e) {
        failure = e.what();
    }
    EXPECT_EQ(failure, "engine closed");
    platform::stopChild(child);
    try {
        platform::writeLineToChild(child, "after stop");
        failure.clear();
    } catch (const std::runtime_error& e) {
        failure = e.what();
    }
    EXPECT_EQ(failure, "validation");
}

TEST(ChildProcess, StopEndsTheWholeProcessGroup)
{
    ChildProcess child;
    // The shell starts a grandchild that would outlive it, prints its id and waits.
    platform::startChild(child, "/bin/sh", {"-c", "sleep 300 & echo $!; wait"});
    std::string output = readUntil(child, "\n");
    ASSERT_NE(output.find('\n'), std::string::npos);
    const std::string grandchild = output.substr(0, output.find('\n'));
    ASSERT_FALSE(processEnded(grandchild));

    platform::stopChild(child);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
    while (!processEnded(grandchild) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(processEnded(grandchild));
}

TEST(ChildProcess, ChildrenDoNotInheritEachOthersPipes)
{
    ChildProcess first;
    platform::startChild(first, "/bin/cat");
    const std::string firstInput =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(first.inputFd)).string();
    const std::string firstOutput =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(first.outputFd)).string();

    ChildProcess second;
    platform::startChild(second, "/bin/sh", {"-c", "for f in /proc/$$/fd/*; do readlink $f; done"});
    const std::string listing = readToEnd(second);
    EXPECT_NE(listing.find("pipe:"), std::string::npos) << listing;
    EXPECT_EQ(listing.find(firstInput), std::string::npos) << listing;
    EXPECT_EQ(listing.find(firstOutput), std::string::npos) << listing;
    platform::stopChild(second);
    platform::stopChild(first);
}

TEST(ChildProcess, StoppingARecordThatNeverStartedIsHarmless)
{
    ChildProcess child;
    platform::stopChild(child);
    platform::stopChild(child);
    EXPECT_EQ(child.pid, -1);
}
