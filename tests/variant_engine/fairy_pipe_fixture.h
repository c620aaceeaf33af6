// The Fairy program on a pipe, as the rules service talks to it: one program per test.
#pragma once

#include "variant_engine/child_lines.h"

#include <gtest/gtest.h>

#include <string>

// How long a test waits for any answer before it gives up.
constexpr int patienceMs = 20000;

class FairyPipeTest : public testing::Test {
protected:
    void SetUp() override { platform::startChild(fairy, std::string(TOVRIN_PROGRAM_DIR) + "/Fairy"); }
    void TearDown() override { platform::stopChild(fairy); }

    void send(const std::string& line) { platform::writeLineToChild(fairy, line); }

    // The first line that begins with prefix; other lines are dropped.
    std::string reply(const std::string& prefix)
    {
        std::string line;
        EXPECT_TRUE(readChildLineWithPrefix(fairy, reader, prefix, line, patienceMs)) << "no " << prefix;
        return line;
    }

    std::string stateAfter(const std::string& positionCommand)
    {
        send(positionCommand);
        send("state");
        return reply("state ");
    }

    std::string validate(const std::string& text)
    {
        send("validate " + text);
        return reply("valid");
    }

    platform::ChildProcess fairy;
    ChildLineReader reader;
};
