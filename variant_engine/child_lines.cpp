#include "variant_engine/child_lines.h"

#include "platform/clock.h"

namespace {

bool takeLine(ChildLineReader& reader, std::string& line)
{
    const std::size_t end = reader.pending.find('\n');
    if (end == std::string::npos) return false;
    line.assign(reader.pending, 0, end);
    reader.pending.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

} // namespace

bool readChildLine(platform::ChildProcess& child, ChildLineReader& reader, std::string& line, int timeoutMs)
{
    const std::uint64_t deadline = platform::monotonicMillis() + static_cast<std::uint64_t>(timeoutMs);
    while (!takeLine(reader, line)) {
        const std::uint64_t now = platform::monotonicMillis();
        if (now >= deadline) return false;
        if (platform::readFromChild(child, reader.pending, static_cast<int>(deadline - now)) ==
            platform::ChildOutput::Closed) {
            return takeLine(reader, line);
        }
    }
    return true;
}

bool readChildLineWithPrefix(platform::ChildProcess& child, ChildLineReader& reader, std::string_view prefix,
                             std::string& line, int timeoutMs)
{
    const std::uint64_t deadline = platform::monotonicMillis() + static_cast<std::uint64_t>(timeoutMs);
    for (;;) {
        const std::uint64_t now = platform::monotonicMillis();
        const int remaining = now >= deadline ? 0 : static_cast<int>(deadline - now);
        if (!readChildLine(child, reader, line, remaining)) return false;
        if (line.starts_with(prefix)) return true;
    }
}
