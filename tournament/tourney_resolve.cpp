#include "tournament/tourney_resolve.h"

#include <algorithm>

#include "tournament/tourney_standings.h"

namespace {
// A team match is won by more than this many board points; less is a tie.
constexpr float tiedMatchMargin = 0.01F;

// Side of the bout that won a decisive game: white sits for side `swapped`.
BoutOutcome sideOfGameWinner(const TourneyGame& game, TourneyResult result)
{
    const bool whiteWon = result == TourneyResult::WhiteWins || result == TourneyResult::WhiteWinsByForfeit;
    const int side = whiteWon ? game.swapped : 1 - game.swapped;
    return side == 0 ? BoutOutcome::SideA : BoutOutcome::SideB;
}

BoutOutcome singleGameOutcome(const Tourney& tourney, const Bout& bout)
{
    switch (effectiveResult(tourney, bout.games.front())) {
    case TourneyResult::None:
        return BoutOutcome::Pending;
    case TourneyResult::DoubleForfeit:
        return BoutOutcome::Void;
    case TourneyResult::Draw:
        // Outside the groups a drawn game decides nothing: a deciding game follows.
        return bout.stage == BoutStage::Group ? BoutOutcome::Drawn : BoutOutcome::Pending;
    case TourneyResult::WhiteWins:
    case TourneyResult::WhiteWinsByForfeit:
        return BoutOutcome::SideA;
    default:
        return BoutOutcome::SideB;
    }
}

BoutOutcome tiedTeamMatchOutcome(const Tourney& tourney, const Bout& bout)
{
    if (bout.stage == BoutStage::Group) return BoutOutcome::Drawn;
    if (bout.decision >= 0) return static_cast<BoutOutcome>(bout.decision);
    if (tourney.tiedDualRule == TiedDualRule::OrganizerDecides) return BoutOutcome::Pending;
    // The top board decides: the lowest-numbered board with a decisive result.
    const TourneyGame* top = nullptr;
    TourneyResult topResult = TourneyResult::None;
    for (std::int32_t g : bout.games) {
        const TourneyResult r = effectiveResult(tourney, g);
        if (r == TourneyResult::Draw || r == TourneyResult::DoubleForfeit || r == TourneyResult::None) continue;
        const TourneyGame& game = tourney.games[static_cast<std::size_t>(g)];
        if (top == nullptr || game.board < top->board) {
            top = &game;
            topResult = r;
        }
    }
    return top == nullptr ? BoutOutcome::Pending : sideOfGameWinner(*top, topResult);
}

BoutOutcome teamMatchOutcome(const Tourney& tourney, std::int32_t boutIndex, const EntrantPair& pair)
{
    const bool aOut = teamWithdrawn(tourney, pair.first);
    const bool bOut = teamWithdrawn(tourney, pair.second);
    if (aOut) return bOut ? BoutOutcome::Void : BoutOutcome::SideB;
    if (bOut) return BoutOutcome::SideA;
    const BoutBoardScore score = boutBoardScore(tourney, boutIndex);
    if (score.open) return BoutOutcome::Pending;
    if (score.sideA - score.sideB > tiedMatchMargin) return BoutOutcome::SideA;
    if (score.sideB - score.sideA > tiedMatchMargin) return BoutOutcome::SideB;
    return tiedTeamMatchOutcome(tourney, tourney.bouts[static_cast<std::size_t>(boutIndex)]);
}

// The members of a team who can sit at a board, in roster order.
std::vector<std::int32_t> boardMembers(const Tourney& tourney, std::int32_t team)
{
    std::vector<std::int32_t> members;
    for (std::size_t p = 0; p < tourney.players.size(); ++p) {
        const TourneyPlayer& player = tourney.players[p];
        if (player.team == team && !player.withdrawn && player.present) members.push_back(static_cast<std::int32_t>(p));
    }
    return members;
}

bool boutHasResultOrLiveGame(const Tourney& tourney, const Bout& bout)
{
    return std::any_of(bout.games.begin(), bout.games.end(), [&](std::int32_t g) {
        const TourneyGame& game = tourney.games[static_cast<std::size_t>(g)];
        return game.result != TourneyResult::None || game.live;
    });
}

void detachBoutGames(Tourney& tourney, Bout& bout)
{
    for (std::int32_t g : bout.games) tourney.games[static_cast<std::size_t>(g)].bout = -1;
    bout.games.clear();
    bout.entrantA = entrantUnknown;
    bout.entrantB = entrantUnknown;
    bout.decision = -1;
}
} // namespace

std::int32_t boutEntrant(const Tourney& tourney, const Resolved& resolved, std::int32_t boutIndex, int side)
{
    const Bout& bout = tourney.bouts[static_cast<std::size_t>(boutIndex)];
    if (bout.conditional) {
        // The reset replays the grand final unless its upper-bracket side (A) already won it.
        const auto earlier = static_cast<std::size_t>(bout.sourceA / 2);
        switch (resolved.outcomes[earlier]) {
        case BoutOutcome::Pending:
            return entrantUnknown;
        case BoutOutcome::SideA:
            return entrantBye;
        default:
            return side == 0 ? resolved.pairs[earlier].first : resolved.pairs[earlier].second;
        }
    }
    const std::int32_t source = boutSource(bout, side);
    if (source == sourceSeed) {
        const std::int32_t seed = boutSeed(bout, side);
        return seed >= 0 ? seed : entrantBye;
    }
    if (source < sourceSeed) {
        const std::int32_t place = -source - 2;
        const auto group = static_cast<std::size_t>(place / groupPlaceStride);
        const auto rank = static_cast<std::size_t>(place % groupPlaceStride);
        if (group >= resolved.groupRankings.size() || !resolved.completedGroups[group]) return entrantUnknown;
        const std::vector<std::int32_t>& ranking = resolved.groupRankings[group];
        return rank < ranking.size() ? ranking[rank] : entrantBye;
    }
    const auto earlier = static_cast<std::size_t>(source / 2);
    const BoutOutcome outcome = resolved.outcomes[earlier];
    if (outcome == BoutOutcome::Pending || outcome == BoutOutcome::Drawn) return entrantUnknown;
    if (outcome == BoutOutcome::Void) return entrantBye;
    const bool wantsWinner = source % 2 == 0;
    const bool sideAWon = outcome == BoutOutcome::SideA;
    const EntrantPair& pair = resolved.pairs[earlier];
    return wantsWinner == sideAWon ? pair.first : pair.second;
}

BoutOutcome boutOutcome(const Tourney& tourney, const Resolved& resolved, std::int32_t boutIndex)
{
    const EntrantPair& pair = resolved.pairs[static_cast<std::size_t>(boutIndex)];
    const auto [a, b] = pair;
    if (a == entrantBye && b == entrantBye) return BoutOutcome::Void;
    if (a == entrantBye) return b == entrantUnknown ? BoutOutcome::Pending : BoutOutcome::SideB;
    if (b == entrantBye) return a == entrantUnknown ? BoutOutcome::Pending : BoutOutcome::SideA;
    if (a < 0 || b < 0) return BoutOutcome::Pending;
    const Bout& bout = tourney.bouts[static_cast<std::size_t>(boutIndex)];
    if (bout.games.empty()) return BoutOutcome::Pending;
    return isTeamTourney(tourney) ? teamMatchOutcome(tourney, boutIndex, pair) : singleGameOutcome(tourney, bout);
}

BoutBoardScore boutBoardScore(const Tourney& tourney, std::int32_t boutIndex)
{
    BoutBoardScore score;
    for (std::int32_t g : tourney.bouts[static_cast<std::size_t>(boutIndex)].games) {
        const TourneyResult r = effectiveResult(tourney, g);
        if (r == TourneyResult::None) {
            score.open = true;
            continue;
        }
        const bool whiteIsA = tourney.games[static_cast<std::size_t>(g)].swapped == 0;
        const float white = boardPoints(r, 0);
        const float black = boardPoints(r, 1);
        score.sideA += whiteIsA ? white : black;
        score.sideB += whiteIsA ? black : white;
    }
    return score;
}

void createBoutGames(Tourney& tourney, std::int32_t boutIndex, std::int32_t entrantA, std::int32_t entrantB)
{
    Bout& bout = tourney.bouts[static_cast<std::size_t>(boutIndex)];
    bout.entrantA = entrantA;
    bout.entrantB = entrantB;
    std::vector<TourneyGame> made;
    if (!isTeamTourney(tourney)) {
        made.push_back(TourneyGame{.bout = boutIndex, .white = entrantA, .black = entrantB});
    } else {
        const std::vector<std::int32_t> membersA = boardMembers(tourney, entrantA);
        const std::vector<std::int32_t> membersB = boardMembers(tourney, entrantB);
        const auto member = [](const std::vector<std::int32_t>& list, std::int32_t k) {
            return k < static_cast<std::int32_t>(list.size()) ? list[static_cast<std::size_t>(k)] : -1;
        };
        const std::int32_t boards = std::clamp(tourney.teamSize, 1, maxBoutGames);
        for (std::int32_t k = 0; k < boards; ++k) {
            const std::int32_t a = member(membersA, k);
            const std::int32_t b = member(membersB, k);
            if (a < 0 && b < 0) continue;
            // Colours alternate down the boards: side A has white on the even boards.
            const bool odd = k % 2 == 1;
            made.push_back(TourneyGame{.bout = boutIndex, .board = k, .white = odd ? b : a, .black = odd ? a : b,
                                       .swapped = static_cast<std::uint8_t>(odd)});
        }
    }
    // A team match is made whole or not at all, so that no match is scored on part of its boards.
    if (tourney.games.size() + made.size() > static_cast<std::size_t>(maxGames)) return;
    for (TourneyGame& game : made) {
        bout.games.push_back(static_cast<std::int32_t>(tourney.games.size()));
        tourney.games.push_back(std::move(game));
    }
}

bool pairsAnEntrantWithItself(const Resolved& resolved)
{
    return std::any_of(resolved.pairs.begin(), resolved.pairs.end(),
                       [](const EntrantPair& pair) { return pair.first >= 0 && pair.first == pair.second; });
}

std::int32_t boutWinner(const Resolved& resolved, std::int32_t bout)
{
    const BoutOutcome outcome = resolved.outcomes[static_cast<std::size_t>(bout)];
    const EntrantPair& pair = resolved.pairs[static_cast<std::size_t>(bout)];
    if (outcome == BoutOutcome::SideA) return pair.first;
    if (outcome == BoutOutcome::SideB) return pair.second;
    return entrantUnknown;
}

std::int32_t boutLoser(const Resolved& resolved, std::int32_t bout)
{
    const BoutOutcome outcome = resolved.outcomes[static_cast<std::size_t>(bout)];
    const EntrantPair& pair = resolved.pairs[static_cast<std::size_t>(bout)];
    if (outcome == BoutOutcome::SideA) return pair.second;
    if (outcome == BoutOutcome::SideB) return pair.first;
    return entrantUnknown;
}

std::uint32_t resolve(Tourney& tourney, Resolved& resolved)
{
    const std::size_t count = tourney.bouts.size();
    resolved.firstConflict = -1;
    resolved.pairs.assign(count, EntrantPair{entrantUnknown, entrantUnknown});
    resolved.outcomes.assign(count, BoutOutcome::Pending);
    resolved.groupRankings.clear();
    resolved.completedGroups.clear();
    bool ranked = false;
    for (std::size_t i = 0; i < count; ++i) {
        const auto index = static_cast<std::int32_t>(i);
        // Group bouts come first, so every group outcome is known by the first later bout.
        if (!ranked && tourney.bouts[i].stage != BoutStage::Group) {
            rankGroups(tourney, resolved);
            ranked = true;
        }
        const EntrantPair pair{boutEntrant(tourney, resolved, index, 0), boutEntrant(tourney, resolved, index, 1)};
        resolved.pairs[i] = pair;
        Bout& bout = tourney.bouts[i];
        const bool known = pair.first >= 0 && pair.second >= 0;
        if (bout.games.empty()) {
            if (known) createBoutGames(tourney, index, pair.first, pair.second);
        } else if (bout.entrantA != pair.first || bout.entrantB != pair.second) {
            if (bout.decision >= 0 || boutHasResultOrLiveGame(tourney, bout)) {
                if (resolved.firstConflict < 0) resolved.firstConflict = index;
            } else {
                detachBoutGames(tourney, bout);
                if (known) createBoutGames(tourney, index, pair.first, pair.second);
            }
        }
        resolved.outcomes[i] = boutOutcome(tourney, resolved, index);
    }
    if (!ranked) rankGroups(tourney, resolved);
    resolved.revision = tourney.revision;
    return tourney.revision;
}
