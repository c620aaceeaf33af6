// Whole lines from a child program's output, as the engine programs write them.
#pragma once

#include "platform/child_process.h"

#include <string>
#include <string_view>

struct ChildLineReader {
    std::string pending; // output received but not yet taken as lines
};

// The next line (without its line feed and a carriage return before it). False when no whole
// line arrived within timeoutMs or the output ended first.
bool readChildLine(platform::ChildProcess& child, ChildLineReader& reader, std::string& line, int timeoutMs);

// The first line that begins with prefix; other lines are dropped. False as above.
bool readChildLineWithPrefix(platform::ChildProcess& child, ChildLineReader& reader, std::string_view prefix,
                             std::string& line, int timeoutMs);
