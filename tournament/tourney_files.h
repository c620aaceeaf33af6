// Tournament files: saving currentTourney (in full or as a template) and opening one, which
// replaces the whole tournament. A journal chosen or dropped as a file is recovered instead.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "tournament/tourney_model.h"

// The first bytes of a journal file.
inline constexpr std::string_view journalMagic = "T10R";

// currentTourney's revision at the last full save or open; the unsaved-changes test compares it.
extern std::uint32_t savedRevision;

// A tournament file's bytes into target: at most maxTourneyTextBytes after an optional UTF-8
// byte-order mark, read strictly; a game still live without a result refuses it, and the live
// flags of the others are cleared. False leaves target untouched.
bool readTourneyFile(std::string_view bytes, Tourney& target);

// False while a game is live (a full save), when a journal is open at that path (in any letter
// case) or when the write fails; the file on disk is then untouched.
bool saveTourneyFile(const std::filesystem::path& path, bool templateText);
// False, and nothing changed, while Link hosts or joins, while a journal is open, or for a file
// that is missing, empty, too large or refused by the reader. A journal goes to recoverFromJournal.
bool openTourneyFile(const std::filesystem::path& path);
