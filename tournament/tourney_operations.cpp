#include "tournament/tourney_operations.h"

#include <algorithm>
#include <vector>

#include "tournament/tourney_commit.h"
#include "tournament/tourney_state.h"
#include "tournament/tourney_tables.h"

namespace {
bool inRange(std::int32_t index, std::size_t size)
{
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

// The seat's free team members in roster order: not withdrawn (present or not) and not seated
// in another game of the bout; the seat's own player stays in the list.
std::vector<std::int32_t> substitutionCandidates(const Tourney& tourney, const TourneyGame& game, int colour)
{
    const Bout& bout = tourney.bouts[static_cast<std::size_t>(game.bout)];
    const std::int32_t team = seatEntrant(tourney, game, colour);
    const std::int32_t current = seatPlayer(game, colour);
    std::vector<std::uint8_t> seated(tourney.players.size(), 0);
    for (std::int32_t g : bout.games) {
        for (int c = 0; c < 2; ++c) {
            const std::int32_t player = seatPlayer(tourney.games[static_cast<std::size_t>(g)], c);
            if (player >= 0) seated[static_cast<std::size_t>(player)] = 1;
        }
    }
    std::vector<std::int32_t> candidates;
    for (std::size_t p = 0; p < tourney.players.size(); ++p) {
        const TourneyPlayer& player = tourney.players[p];
        const auto index = static_cast<std::int32_t>(p);
        if (player.team == team && !player.withdrawn && (index == current || !seated[p])) candidates.push_back(index);
    }
    return candidates;
}
} // namespace

RecordStatus recordResult(std::int32_t game, std::int32_t result, std::int64_t expectedRevision, bool allowLive)
{
    ensureResolved();
    if (!inRange(game, currentTourney.games.size()) || result < static_cast<std::int32_t>(TourneyResult::None) ||
        result > static_cast<std::int32_t>(TourneyResult::DoubleForfeit)) {
        return RecordStatus::Invalid;
    }
    const TourneyGame& stored = currentTourney.games[static_cast<std::size_t>(game)];
    if (stored.bout < 0 || (stored.live && !allowLive)) return RecordStatus::Invalid;
    if (expectedRevision >= 0 && expectedRevision != static_cast<std::int64_t>(stored.revision)) {
        return RecordStatus::StaleRevision;
    }
    const auto entered = static_cast<TourneyResult>(result);
    if (entered == stored.result) return RecordStatus::Unchanged;
    // A double forfeit only arises from withdrawals.
    if (stored.white < 0 || stored.black < 0 || entered == TourneyResult::DoubleForfeit) return RecordStatus::Invalid;
    const Bout& bout = currentTourney.bouts[static_cast<std::size_t>(stored.bout)];
    if (!isTeamTourney(currentTourney) && entered == TourneyResult::Draw && bout.stage != BoutStage::Group) {
        showTourneyStatus(knockoutNeedsWinnerStatus);
        return RecordStatus::Invalid;
    }
    Tourney copy = currentTourney;
    appendLogEntry(copy, {LogKind::Result, game, static_cast<std::int32_t>(stored.result), result});
    TourneyGame& edited = copy.games[static_cast<std::size_t>(game)];
    storeResult(edited, entered);
    edited.live = 0;
    edited.revision += 1;
    return commitTourneyOrShowStatus(std::move(copy)) ? RecordStatus::Recorded : RecordStatus::CommitRefused;
}

namespace {
bool toggleWithdrawn(LogKind kind, std::int32_t index, std::size_t count)
{
    if (!inRange(index, count)) return false;
    Tourney copy = currentTourney;
    flipFlag(withdrawnFlag(copy, kind, index));
    appendLogEntry(copy, {kind, index, 0, 0});
    return commitTourneyOrShowStatus(std::move(copy));
}
} // namespace

bool togglePlayerWithdrawn(std::int32_t player)
{
    return toggleWithdrawn(LogKind::PlayerWithdrawn, player, currentTourney.players.size());
}

bool toggleTeamWithdrawn(std::int32_t team)
{
    return toggleWithdrawn(LogKind::TeamWithdrawn, team, currentTourney.teams.size());
}

bool setDualDecision(std::int32_t bout, std::int32_t decision)
{
    ensureResolved();
    if (!inRange(bout, currentTourney.bouts.size()) || decision < -1 || decision > 1) return false;
    if (!isTeamTourney(currentTourney) || currentTourney.bouts[static_cast<std::size_t>(bout)].stage == BoutStage::Group) {
        return false;
    }
    Tourney copy = currentTourney;
    Bout& edited = copy.bouts[static_cast<std::size_t>(bout)];
    appendLogEntry(copy, {LogKind::DualDecision, bout, edited.decision, decision});
    edited.decision = decision;
    return commitTourneyOrShowStatus(std::move(copy));
}

bool substitutePlayer(std::int32_t game, int side)
{
    ensureResolved();
    if (!isTeamTourney(currentTourney) || !inRange(game, currentTourney.games.size()) || side < 0 || side > 1) {
        return false;
    }
    const TourneyGame& stored = currentTourney.games[static_cast<std::size_t>(game)];
    if (stored.bout < 0 || stored.live || stored.result != TourneyResult::None) return false;
    const std::vector<std::int32_t> candidates = substitutionCandidates(currentTourney, stored, side);
    const std::int32_t current = seatPlayer(stored, side);
    const auto at = std::find(candidates.begin(), candidates.end(), current);
    // Someone other than the seat's own player must be free: one member fills an empty seat (or
    // the seat of a withdrawn player); cycling a seated player needs a second.
    const bool seatedListed = at != candidates.end();
    if (candidates.size() < (seatedListed ? 2U : 1U)) return false;
    const std::int32_t next = seatedListed ? candidates[static_cast<std::size_t>(at - candidates.begin() + 1) % candidates.size()]
                                           : candidates.front();
    Tourney copy = currentTourney;
    appendLogEntry(copy, {LogKind::Substitution, game, encodeSubstitution({side, current}), encodeSubstitution({side, next})});
    TourneyGame& edited = copy.games[static_cast<std::size_t>(game)];
    seatPlayer(edited, side) = next;
    edited.revision += 1;
    edited.table = 0;
    return commitTourney(std::move(copy));
}
