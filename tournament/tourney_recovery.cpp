#include "tournament/tourney_recovery.h"

#include <stdexcept>

#include "tournament/tourney_commit.h"
#include "tournament/tourney_hooks.h"
#include "tournament/tourney_journal.h"
#include "tournament/tourney_operations.h"
#include "tournament/tourney_state.h"
#include "tournament/tourney_tables.h"

namespace {

// The tournament's result of a finished live game: who moved first decides whose win it is.
std::int32_t tourneyResultOf(const TourneyGame& game, GameResult result)
{
    if (result == GameResult::Draw) return static_cast<std::int32_t>(TourneyResult::Draw);
    const bool firstMoverWon = result == GameResult::FirstWins;
    const bool whiteWon = game.gote ? !firstMoverWon : firstMoverWon;
    return static_cast<std::int32_t>(whiteWon ? TourneyResult::WhiteWins : TourneyResult::BlackWins);
}

// A draw the bout cannot take: the game waits to be played again. Both revisions rise so that
// every reader of either sees the change.
void releaseRefusedDraw(std::int32_t index)
{
    TourneyGame& game = currentTourney.games[static_cast<std::size_t>(index)];
    game.live = 0;
    ++game.revision;
    ++currentTourney.revision;
    currentResolved.revision = -1;
    journalUpdate(currentTourney);
}

} // namespace

bool replayDrawnShogiBout(std::int32_t game, GameResult result, EndReason reason)
{
    if (game < 0 || reason != endFromPosition || result != GameResult::Draw ||
        currentTourney.gameKind != GameKind::Shogi || game >= static_cast<std::int32_t>(currentTourney.games.size()))
        return false;
    const TourneyGame& entry = currentTourney.games[static_cast<std::size_t>(game)];
    if (entry.live && entry.result == TourneyResult::None) {
        Tourney copy = currentTourney;
        TourneyGame& replay = copy.games[static_cast<std::size_t>(game)];
        replay.live = 0;
        replay.gote = replay.gote ? 0 : 1;
        ++replay.revision;
        if (!commitTourney(std::move(copy))) journal.failed = 1;
    }
    return true;
}

bool recoverFromJournal(const std::filesystem::path& path)
{
    if (isLinkHosting() || isLinkClient()) return false;
    if (!journalOpen(path)) return false;
    try {
        if (!journalLoad()) {
            closeJournalLocked();
            return false;
        }
    } catch (const std::exception&) {
        closeJournalLocked();
        return false;
    }
    journalPath = journal.path;
    currentTourney = journal.tourney;
    currentResolved.revision = -1;
    ensureResolved();
    assignTables(currentTourney);

    // Copied first: entering a result rewrites the journal's own list.
    const std::map<std::int32_t, LiveGame> finished = journal.savedGames;
    for (const auto& [index, game] : finished) {
        if (game.result == GameResult::Running) continue;
        if (replayDrawnShogiBout(index, game.result, game.endReason)) continue;
        const std::int32_t result = tourneyResultOf(currentTourney.games[static_cast<std::size_t>(index)], game.result);
        const RecordStatus status = recordResult(index, result, -1, true);
        if (status == RecordStatus::Invalid && game.result == GameResult::Draw) releaseRefusedDraw(index);
    }
    return true;
}
