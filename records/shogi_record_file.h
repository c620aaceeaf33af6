// Shogi record files as bytes: what a save writes by the file's extension, and the text of a
// KIF file whatever encoding it was saved in.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// ".csa" CSA; ".kifu" KIF in UTF-8 behind a byte-order mark; ".kif" KIF in Shift_JIS; any other
// extension nothing. Extensions are compared without regard to case.
std::string shogiRecordBytes(const std::filesystem::path& path);

// A KIF file's bytes as UTF-8 text: without a leading byte-order mark, and converted from
// Shift_JIS (code page 932) when they are not well-formed UTF-8.
std::string decodeKifBytes(std::string_view bytes);

// The path ends with the extension (".kif"), ignoring case.
bool hasGameFileExtension(const std::filesystem::path& path, std::string_view extension);
