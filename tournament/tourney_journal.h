// The tournament journal: while open, every accepted change of the running tournament and of its
// Link games is written at once, whole and sealed for this user at this path, so that a crash
// or a power loss loses nothing that was accepted. A lease beside the file keeps a second
// program from journalling to the same place.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "link/link_live_game.h"
#include "platform/files.h"
#include "tournament/tourney_model.h"

struct TourneyJournal {
    std::mutex lock;             // guards everything below while the journal is in use
    platform::FileLease lease;   // fd -1 while the journal is closed
    std::atomic<std::uint8_t> failed{0}; // a write failed; cleared only by closing
    Tourney tourney;             // the tournament last accepted
    std::map<std::int32_t, LiveGame> savedGames; // by tournament game index
    std::filesystem::path path;  // absolute and normalised
    std::string lastText;        // the plain text last written
};
extern TourneyJournal journal;

// The user's journal key; empty means the key file in the user's data folder.
extern std::filesystem::path journalKeyPath;

inline constexpr std::size_t maxJournalPlainBytes = 8'000'000;
inline constexpr std::size_t minJournalFileBytes = 5;
inline constexpr std::size_t maxJournalFileBytes = 8'100'000;
inline constexpr std::int64_t maxJournalRevision = 1'000'000'000;
inline constexpr std::int64_t maxJournalMoves = 4000;
// The normalised path's longest form, in UTF-16 units.
inline constexpr std::size_t maxJournalPathUnits = 235;
inline constexpr std::string_view journalLeaseSuffix = ".tovrin-lease";

inline bool journalIsOpen()
{
    return journal.lease.fd >= 0;
}

// Starts journalling currentTourney at path; false (journal closed) when it cannot.
bool startJournal(const std::filesystem::path& path);
// journalClose under the journal's lock.
void closeJournalLocked();
// Takes the lease for the normalised path, which must lie on a local disk that is not removable
// (no RAM, network or removable storage); no lock taken.
bool journalOpen(const std::filesystem::path& path);
// Stores one live game of the tournament and writes; true when no journal is open or the game
// is friendly.
bool journalLiveGame(const LiveGame& game);
// With the lock held: writes the file when its content changed.
bool journalWrite();
// Seals (protect) or opens the bytes for this user and journal.path.
bool journalProtect(std::string_view in, std::string& out, bool protect);
// Reads the journal file at journal.path into journal.tourney and journal.savedGames, replaying
// every live game through the rules service. False for any malformed or inconsistent input;
// the rules service's failures are thrown.
bool journalLoad();
// The same for the plain text once opened.
bool journalLoadText(std::string_view plain);
// With the lock held: releases the lease and forgets everything.
void journalClose();

// The journal's plain text of a tournament and its live games.
std::string journalPlainText(const Tourney& tourney, const std::map<std::int32_t, LiveGame>& games);
// The players of a game in playing order: side 0 moves first (black when gote is set).
std::array<std::int32_t, 2> playingOrder(const TourneyGame& game);
