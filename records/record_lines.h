// The line structure both shogi record readers share.
#pragma once

#include <cstddef>
#include <string_view>

// The line that begins at start (lines end at line feeds) without the trailing characters listed
// in trim; start moves past it. False once the text is used up.
inline bool nextRecordLine(std::string_view text, std::size_t& start, std::string_view trim, std::string_view& line)
{
    if (start >= text.size()) return false;
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    line = text.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && trim.find(line.back()) != std::string_view::npos) line.remove_suffix(1);
    return true;
}
