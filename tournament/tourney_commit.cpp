#include "tournament/tourney_commit.h"

#include <algorithm>

#include "core/text_util.h"
#include "tournament/tourney_hooks.h"
#include "tournament/tourney_resolve.h"
#include "tournament/tourney_state.h"
#include "tournament/tourney_tables.h"

namespace {
// Reverts one log entry on the copy; false when it cannot be taken back.
bool revertEntry(Tourney& copy, const TourneyLogEntry& entry)
{
    const auto index = static_cast<std::size_t>(entry.index);
    switch (entry.kind) {
    case LogKind::Result: {
        TourneyGame& game = copy.games[index];
        if (game.live) return false;
        storeResult(game, static_cast<TourneyResult>(entry.oldValue));
        game.revision += 1;
        return true;
    }
    case LogKind::PlayerWithdrawn:
    case LogKind::TeamWithdrawn:
        flipFlag(withdrawnFlag(copy, entry.kind, entry.index));
        return true;
    case LogKind::Substitution: {
        TourneyGame& game = copy.games[index];
        if (game.live) return false;
        const SubstitutionSeat seat = decodeSubstitution(entry.oldValue);
        seatPlayer(game, seat.side) = seat.player;
        game.revision += 1; // the table stays: the commit decides whether the game keeps it
        return true;
    }
    case LogKind::DualDecision:
        copy.bouts[index].decision = entry.oldValue;
        return true;
    }
    return true; // an unknown kind is dropped without change
}
// What a change can do that the tournament text refuses; only a hostile text read earlier
// leads there, and installing it would leave a journal and files that no longer open.
bool staysReadable(const Tourney& copy, const Resolved& resolution)
{
    const bool revisionsFit = std::all_of(copy.games.begin(), copy.games.end(),
                                          [](const TourneyGame& game) { return game.revision <= maxGameRevision; });
    return revisionsFit && !pairsAnEntrantWithItself(resolution);
}
} // namespace

std::uint8_t& withdrawnFlag(Tourney& tourney, LogKind kind, std::int32_t index)
{
    const auto i = static_cast<std::size_t>(index);
    return kind == LogKind::PlayerWithdrawn ? tourney.players[i].withdrawn : tourney.teams[i].withdrawn;
}

void showTourneyStatus(std::int32_t message)
{
    tourneyStatusMessage = message;
    tourneyStatusTime = tickCount();
}

void showNamesAdded(std::int32_t added, std::int32_t offered)
{
    namesAdded = added;
    namesOffered = offered;
    showTourneyStatus(namesAddedStatus);
}

void appendLogEntry(Tourney& tourney, const TourneyLogEntry& entry)
{
    if (tourney.log.size() >= static_cast<std::size_t>(maxLogEntries)) tourney.log.erase(tourney.log.begin());
    tourney.log.push_back(entry);
}

bool journalTourney(const Tourney& tourney)
{
    return journalUpdate(tourney);
}

bool commitTourney(Tourney copy)
{
    copy.revision += 1;
    Resolved resolution;
    resolve(copy, resolution);
    if (resolution.firstConflict >= 0) {
        tourneyConflictBout = resolution.firstConflict;
        return false;
    }
    if (!staysReadable(copy, resolution)) return false;
    assignTables(copy);
    copy.revision += 1;
    if (!journalTourney(copy)) return false;
    currentTourney = std::move(copy);
    currentResolved.revision = -1;
    ensureResolved();
    journalAndPublish();
    return true;
}

bool commitTourneyOrShowStatus(Tourney copy)
{
    if (commitTourney(std::move(copy))) return true;
    showTourneyStatus(laterMatchDependsStatus);
    return false;
}

bool undoLast()
{
    if (currentTourney.log.empty()) return false;
    Tourney copy = currentTourney;
    const TourneyLogEntry entry = copy.log.back();
    copy.log.pop_back();
    if (!revertEntry(copy, entry)) return false;
    return commitTourneyOrShowStatus(std::move(copy));
}
