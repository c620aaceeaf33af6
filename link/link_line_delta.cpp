#include "link/link_line_delta.h"

#include <vector>

#include "link/link_codecs.h"

namespace {

// Not the usual FNV-64 basis: host and client must agree on this one.
constexpr std::uint64_t hashBasis = 1469598103934665603ULL;
constexpr std::uint64_t hashPrime = 1099511628211ULL;

// The pieces between line feeds, empty ones included: a text ending in "\n" has an empty last
// line, and joining with "\n" gives the text back.
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

} // namespace

std::string makeLineDelta(std::string_view oldText, std::string_view newText)
{
    const std::vector<std::string_view> oldLines = splitLines(oldText);
    const std::vector<std::string_view> newLines = splitLines(newText);
    std::string delta = std::to_string(newLines.size()) + "\n";
    for (std::size_t i = 0; i < newLines.size(); ++i) {
        if (i < oldLines.size() && oldLines[i] == newLines[i]) continue;
        delta += std::to_string(i);
        delta += '\t';
        delta += newLines[i];
        delta += '\n';
    }
    return delta;
}

bool applyLineDelta(std::string_view oldText, std::string_view delta, std::string& newText)
{
    const std::size_t countEnd = delta.find('\n');
    if (countEnd == std::string_view::npos) return false;
    std::int64_t count = 0;
    if (!parseBoundedInt(delta.substr(0, countEnd), 1, static_cast<std::int64_t>(maxDeltaLines), count)) return false;

    std::vector<std::string_view> lines = splitLines(oldText);
    lines.resize(static_cast<std::size_t>(count));
    for (std::string_view entry : splitLines(delta.substr(countEnd + 1))) {
        if (entry.empty()) continue;
        const std::size_t tab = entry.find('\t');
        std::int64_t index = 0;
        if (tab == std::string_view::npos || !parseBoundedInt(entry.substr(0, tab), 0, count - 1, index)) return false;
        lines[static_cast<std::size_t>(index)] = entry.substr(tab + 1);
    }

    std::size_t size = lines.size() - 1;
    for (std::string_view line : lines) size += line.size();
    if (size > maxTourneyTextBytes) return false;
    newText.clear();
    newText.reserve(size);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) newText += '\n';
        newText += lines[i];
    }
    return true;
}

std::uint64_t tourneyTextHash(std::string_view text)
{
    std::uint64_t hash = hashBasis;
    for (unsigned char byte : text) {
        hash ^= byte;
        hash *= hashPrime;
    }
    return hash;
}

std::string hex16(std::uint64_t value)
{
    static constexpr std::string_view digits = "0123456789abcdef";
    std::string text(16, '0');
    for (std::size_t i = 16; i-- > 0; value >>= 4) text[i] = digits[value & 0x0F];
    return text;
}
