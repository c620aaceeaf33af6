#include "tournament/tourney_tables.h"

#include <algorithm>
#include <cassert>

#include "tournament/tourney_state.h"

namespace {
// Schedule key parts: a stage weight, then the bout, the round and the board.
constexpr std::int32_t bracketWeight = 1'000'000; // the upper and the lower bracket alike
constexpr std::int32_t grandFinalWeight = 3'000'000;
constexpr std::int32_t lastBoutsWeight = 4'000'000; // the reset and the third-place match
constexpr std::int32_t boutKeyStride = 16;
constexpr std::int32_t roundKeyStride = 10'000;

std::int32_t stageWeight(BoutStage stage)
{
    switch (stage) {
    case BoutStage::Group:
        return 0;
    case BoutStage::Bracket:
    case BoutStage::LowerBracket:
        return bracketWeight;
    case BoutStage::GrandFinal:
        return grandFinalWeight;
    default:
        return lastBoutsWeight;
    }
}

void sortBySchedule(const Tourney& tourney, std::vector<std::int32_t>& games)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> keyed; // key, game
    keyed.reserve(games.size());
    for (std::int32_t g : games) keyed.emplace_back(gameScheduleKey(tourney, g), g);
    // Equal keys keep game order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) games[i] = keyed[i].second;
}

std::vector<std::int32_t> playableGames(const Tourney& tourney, bool tabled)
{
    std::vector<std::int32_t> games;
    for (std::size_t i = 0; i < tourney.games.size(); ++i) {
        const auto g = static_cast<std::int32_t>(i);
        if (isGamePlayable(tourney, g) && (tourney.games[i].table > 0) == tabled) games.push_back(g);
    }
    return games;
}

std::int32_t boutScheduleKey(const Tourney& tourney, std::int32_t bout)
{
    const Bout& b = tourney.bouts[static_cast<std::size_t>(bout)];
    return stageWeight(b.stage) + bout * boutKeyStride + b.round * roundKeyStride;
}
} // namespace

std::int32_t gameScheduleKey(const Tourney& tourney, std::int32_t game)
{
    const TourneyGame& g = tourney.games[static_cast<std::size_t>(game)];
    if (g.bout < 0) return g.board; // detached games are never scheduled
    const Bout& bout = tourney.bouts[static_cast<std::size_t>(g.bout)];
    // The third-place match is played before the final, as clubs play them: its boards take the
    // keys just below the final's.
    if (bout.stage == BoutStage::ThirdPlace && tourney.final >= 0 &&
        static_cast<std::size_t>(tourney.final) < tourney.bouts.size())
        return boutScheduleKey(tourney, tourney.final) - boutKeyStride + g.board;
    return boutScheduleKey(tourney, g.bout) + g.board;
}

bool isGamePlayable(const Tourney& tourney, std::int32_t game)
{
    const TourneyGame& g = tourney.games[static_cast<std::size_t>(game)];
    return g.bout >= 0 && g.result == TourneyResult::None && !seatAbsent(tourney, game, 0) &&
           !seatAbsent(tourney, game, 1);
}

void storeResult(TourneyGame& game, TourneyResult result)
{
    game.result = result;
    if (result == TourneyResult::None) game.table = 0;
}

void assignTables(Tourney& tourney)
{
    std::vector<std::uint8_t> busy(tourney.players.size(), 0);
    std::vector<std::uint8_t> inUse(static_cast<std::size_t>(maxTables) + 1, 0);
    std::vector<std::int32_t> waiting;
    for (std::size_t i = 0; i < tourney.games.size(); ++i) {
        TourneyGame& game = tourney.games[i];
        if (!isGamePlayable(tourney, static_cast<std::int32_t>(i))) {
            // A finished game keeps the table it was played at, which is free again.
            if (game.result == TourneyResult::None) game.table = 0;
        } else if (game.table < 1 || inUse[static_cast<std::size_t>(game.table)]) {
            game.table = 0;
            waiting.push_back(static_cast<std::int32_t>(i));
        } else {
            assert(game.table <= maxTables);
            inUse[static_cast<std::size_t>(game.table)] = 1;
            busy[static_cast<std::size_t>(game.white)] = 1;
            busy[static_cast<std::size_t>(game.black)] = 1;
        }
    }
    sortBySchedule(tourney, waiting);
    // No number beyond what the tournament text holds, even with unlimited boards.
    const std::int32_t limit = tourney.boards > 0 ? std::min(tourney.boards, maxTables) : maxTables;
    std::int32_t lowestFree = 1; // only rises: numbers are taken, never freed, in one pass
    for (std::int32_t g : waiting) {
        TourneyGame& game = tourney.games[static_cast<std::size_t>(g)];
        auto& whiteBusy = busy[static_cast<std::size_t>(game.white)];
        auto& blackBusy = busy[static_cast<std::size_t>(game.black)];
        if (whiteBusy || blackBusy) continue;
        while (lowestFree <= maxTables && inUse[static_cast<std::size_t>(lowestFree)]) ++lowestFree;
        if (lowestFree > limit) break;
        game.table = lowestFree;
        inUse[static_cast<std::size_t>(lowestFree)] = 1;
        whiteBusy = 1;
        blackBusy = 1;
    }
}

std::vector<std::int32_t> tabledGames()
{
    ensureResolved();
    std::vector<std::int32_t> games = playableGames(currentTourney, true);
    std::stable_sort(games.begin(), games.end(), [](std::int32_t x, std::int32_t y) {
        return currentTourney.games[static_cast<std::size_t>(x)].table < currentTourney.games[static_cast<std::size_t>(y)].table;
    });
    return games;
}

std::vector<std::int32_t> waitingGames()
{
    ensureResolved();
    std::vector<std::int32_t> games = playableGames(currentTourney, false);
    sortBySchedule(currentTourney, games);
    return games;
}

std::vector<std::int32_t> finishedGames()
{
    ensureResolved();
    std::vector<std::int32_t> games;
    for (auto i = static_cast<std::int32_t>(currentTourney.games.size()) - 1; i >= 0; --i) {
        const TourneyGame& game = currentTourney.games[static_cast<std::size_t>(i)];
        if (game.bout < 0) continue;
        if (game.result != TourneyResult::None || seatAbsent(currentTourney, i, 0) || seatAbsent(currentTourney, i, 1)) {
            games.push_back(i);
        }
    }
    return games;
}
