// The tournament for other programs and for paper: the results CSV and the printable HTML
// document with standings, pairings and signature sheets.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// One quoted CSV field in UTF-8. A field that a spreadsheet would run as a formula (it begins
// with = + - @, a tab or a carriage return) gets an apostrophe in front, inside the quotes.
std::string csvField(std::u16string_view text);

// Of currentTourney, resolved first: the header line and one line per game of a bout.
std::string resultsCsvText();
// Of currentTourney, resolved first; every text is escaped.
std::string tourneyHtmlText();

// Written whole through writeFileAtomically; false, and the file untouched, when that fails.
bool exportResultsCsv(const std::filesystem::path& path);
bool exportTourneyHtml(const std::filesystem::path& path);
