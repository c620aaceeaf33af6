// Live games on the host: every Link game, friendly or of the hosted tournament, is refereed on
// the host network thread. Moves pass the host's own rules service, the host keeps both clocks,
// decides every ending, journals each change and tells the seated players and the watchers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/link_framing.h"
#include "link/link_host.h"

inline constexpr std::size_t maxLiveGameMoves = 4000;

// The "match" command's fields after the word: game, kind, the two seats' peer ids, the two
// players, base, increment and byoyomi in seconds, friendly, and an optional start text.
void createMatch(LinkHost& host, const std::vector<std::string>& fields);
// A running game ends drawn as aborted; the game, running or not, is announced and removed.
void abortMatch(LinkHost& host, std::int32_t game);
// MOVE, RESIGN, DRAW, CLAIM and DECLARE from a joined peer.
void handlePlayerAction(LinkHost& host, LinkPeer& peer, const LinkMessage& message);
// For a returning peer: MATCH ... resume and STATE of each running game it is seated in, then
// the STATE of the game it watches when it may see it.
void resendPeerGames(LinkHost& host, LinkPeer& peer);
// Ends on time every running game whose side to move has used up its time and grace.
void checkFlagFalls(LinkHost& host);

// Asks the host's rules service for the game's position and applies the automatic chess draws
// and the position's own ending. False, with the game unchanged, when the query fails.
bool validateLiveGame(LinkHost& host, LiveGame& game);
// The rules service's answer applied: the position, the automatic chess draws and the position's
// own ending.
void applyPosition(LiveGame& game, PositionState position);
// The rules worker's answers, each completing the change that waited for it.
void applyRulesAnswers(LinkHost& host);
// Journal, result event, boards and STATE lines after every accepted change.
void onLiveGameChanged(LinkHost& host, const LiveGame& game);
// Takes over a running copy of the game that the journal holds under the same id, keeping the
// game's seats; false when there is none.
bool resumeJournalledGame(LiveGame& game);

// The nine numbers of STATE and LIVE with the clocks as of now (the side to move's running turn
// deducted), and the two messages.
std::string stateNumbers(const LiveGame& game, std::uint64_t now);
std::string stateLine(const LiveGame& game, std::uint64_t now);
std::string liveLine(const LiveGame& game, std::uint64_t now);
// The game's clock runs: it has clocks, is not over and a first move was played.
bool clockRunning(const LiveGame& game);
// A side's time as of now.
std::int64_t clockNow(const LiveGame& game, std::size_t side, std::uint64_t now);
