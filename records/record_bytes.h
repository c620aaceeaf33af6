// What a save writes for a file name: the format is the extension's.
#pragma once

#include <filesystem>
#include <string>

// The name ends in ".html" or ".htm" (any case) and has at least 6 characters.
bool isHtmlPath(const std::filesystem::path& path);

// ".html"/".htm" the printable record; ".kifu", ".kif", ".csa" for shogi; every other name (and
// every name for chess and checkers) PGN-style text. Session files are the caller's.
std::string recordBytesByExtension(const std::filesystem::path& path);
