// The hand-off of tournament games to the board and back: a game not played over Link is played
// on this computer's board, by people, a person against an AI player or two AI players, and its
// result goes into the tournament when it ends. returnToTournamentScreen and tournamentTick are
// the window's (shell/tournament_seams.h), setRunAiMatches the session's.
#pragma once

#include <cstdint>

// The game's revision when it was started: the revision its result is recorded against.
extern std::int32_t tournamentGameRevision;
// When tournamentTick first found the game at the board over; 0 while it is not.
extern std::int64_t tournamentGameEndTick;

// After the end, the board stays in front this long before the organiser returns (an AI chain
// game, any other).
inline constexpr std::int64_t aiGameReturnMs = 1500;
inline constexpr std::int64_t gameReturnMs = 3500;

// Plays tournament game g at the board; nothing happens when it cannot be played here.
void startTournamentGame(std::int32_t game, bool byAiChain);
