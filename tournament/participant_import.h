// Players (and their teams) read from a participant list that a spreadsheet or another program
// wrote, before the start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t maxParticipantFileBytes = 500'000;

// One line's cells: split at "," and ";" outside double quotes, "" inside quotes being one quote.
std::vector<std::string> participantCells(std::string_view line);

// What an import did: the players added, and the names the list offered (a name already on the
// roster in any letter case, or one past the roster's limit of 512, is offered but not added);
// refused when nothing was read at all.
struct ParticipantImport {
    std::int32_t added = 0;
    std::int32_t offered = 0;
    bool refused = false;
};

// Adds the players of a list (name, then an optional team) to currentTourney; a header line
// "Name" adds nobody. Refused without reading for a started tournament or a file larger than
// maxParticipantFileBytes. Otherwise the revision rises and the roster is journalled and
// published, even when nothing was added.
ParticipantImport readParticipantFile(const std::filesystem::path& path);
// The same from the file's bytes.
ParticipantImport readParticipantList(std::string_view text);
// The number of players added.
std::int32_t importParticipantsCsv(const std::filesystem::path& path);
std::int32_t importParticipantsText(std::string_view text);
