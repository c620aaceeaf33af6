// Opening a game file: the record is read and checked, the live game is backed up, a fresh
// Analysis game of the record's kind starts and the moves are replayed one engine answer at a
// time. A failure before the backup changes nothing; a failure after it brings the backed-up game
// back. Either way the load-failure toast shows.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/live_game.h"

inline constexpr std::uintmax_t maxGameFileBytes = 1'000'000;

// Jumps ("@" and a node index) and move texts (ids, record notation, "csa:" tokens), oldest first.
extern std::deque<std::string> replayQueue;
// Any command abandons the moves still to be replayed.
void clearReplayQueue();

struct LoadBackup {
    bool held = false; // a load is in progress and the game before it is kept here
    GameKind kind = GameKind::Chess;
    GameMode mode = GameMode::PlayPersona;
    StashedGame savedGame;
};
extern LoadBackup loadBackup;

// Tick of the last load failure; the game screen shows the toast for a while after it.
extern std::int64_t loadFailureTime;
// loadFailureTime at start: far enough back that no toast shows, however short a time ago the
// tick clock began (it counts from boot).
inline constexpr std::int64_t noLoadFailureTime = INT64_MIN / 4;

// False: nothing was changed and the caller shows the toast. True: the load has started, or it
// was already abandoned with the toast shown (a start position refused after the backup).
bool importGameFile(const std::filesystem::path& path);
// One step of the replay, after every engine-results message.
void advanceReplay();
void backupGameBeforeLoad();
// Puts the backed-up game back and shows the toast.
void abandonLoad();
void showLoadFailureToast();

// A load is in progress: commands and dropped files are ignored meanwhile.
bool sessionLoadPending();
bool loadBackupHeld();
