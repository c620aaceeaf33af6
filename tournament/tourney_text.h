// The tournament text: the one serialised form of a Tourney, in tournament files, in the journal
// and in what Link peers receive. UTF-8, a header line, then one record per line: a keyword and
// fields separated by single spaces, ended by LF. It holds no revision.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tournament/tourney_model.h"

// The header line: this word, a blank and the version, then the word "lines" and how many
// lines follow. Readers of the version ignore the rest of the header line, so the count costs
// them nothing; this reader refuses a text that declares it and holds another number of lines
// or does not end with LF: a file or a transfer cut short.
inline constexpr std::string_view tourneyTextMagic = "tovrin-tournament";
inline constexpr std::int32_t tourneyTextVersion = 2;
inline constexpr std::string_view tourneyLineCountWord = "lines";

// What a reader takes at most: the whole text, one line, and the lines after the header.
inline constexpr std::size_t maxTourneyTextBytes = 4'000'000;
inline constexpr std::size_t maxTourneyLineBytes = 4000;
inline constexpr std::size_t maxTourneyTextLines = 200'000;

// What editors put before UTF-8 text; tournament files and participant lists may begin with it.
inline constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

// Full (saved files, the journal): everything. Public (Link peers): no log, and no game shows as
// disputed. Template: only the settings (not started), the title and the teams (no captains,
// none withdrawn).
std::string writeTourney(const Tourney& tourney, bool publicText, bool templateText);

// Strict: an unknown line, a missing or malformed field, a number out of its range or a broken
// cross-reference refuses the whole text and leaves target untouched. On true target holds the
// parsed tournament, resolved, with revision 0 (the caller sets it). A text without the line
// count (written before it existed) must hold together by what it declares instead: resolving
// it changes nothing, and its undo log ends in the state the text holds.
bool readTourney(std::string_view text, Tourney& target);

// The rest of a line as a name: at most 4 x maximum bytes of it, from UTF-8, cleaned to maximum.
std::u16string readNameField(std::string_view rest, std::size_t maximum);

// cleanName, with no blank left at the end by the cut: what the reader makes of a name, and
// what it makes again of that.
std::u16string cleanTourneyName(std::u16string_view name, std::size_t maximum);
