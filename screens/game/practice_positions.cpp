#include "screens/game/practice_positions.h"

#include "core/live_game.h"

namespace {
struct LessonSpan {
    std::int32_t first;
    std::int32_t count;
};

LessonSpan lessonsOf(GameKind kind)
{
    switch (kind) {
    case GameKind::Chess: return {0, 6};
    case GameKind::Checkers: return {6, 4};
    case GameKind::Shogi: return {10, 4};
    }
    return {0, 0};
}
} // namespace

// The king-and-queen ending starts with the kings apart: with them side by side the side not to
// move would stand in check, which the rules service refuses.
const std::array<LessonRow, lessonRowCount> lessonTable = {{
    {GameKind::Chess, "4k3/8/4K3/8/8/8/8/7R w - - 0 1", 130, tacticPractice},
    {GameKind::Chess, "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 131, tacticPractice},
    {GameKind::Chess, "r2qkbnr/ppp2ppp/2np4/4N3/2B1P3/2N5/PPPP1PPP/R1BbK2R w KQkq - 0 1", 132, tacticPractice},
    {GameKind::Chess, "8/8/8/4k3/8/8/8/3QK3 w - - 0 1", 133, endgamePractice},
    {GameKind::Chess, "4k3/8/4K3/4P3/8/8/8/8 w - - 0 1", 134, endgamePractice},
    {GameKind::Chess, "8/8/8/4k3/8/8/8/4K2R w - - 0 1", 135, endgamePractice},
    {GameKind::Checkers, "B:W17,25,26:B3,4,6,7,9,11,27,K31", 136, tacticPractice},
    {GameKind::Checkers, "W:WK2,10,22,23,24,32:B5,7,8", 137, tacticPractice},
    {GameKind::Checkers, "B:W5,18,26,27,29,32:B1,2,4,7,13,15,16,28,K30", 138, tacticPractice},
    {GameKind::Checkers, "W:WK2,K3,7,20,24:BK26", 139, endgamePractice},
    {GameKind::Shogi, "4k4/9/p3P4/9/9/9/9/9/4K4[G] w - - 0 1", 140, tacticPractice},
    {GameKind::Shogi, "8k/9/p7P/9/9/9/9/9/4K4[G] w - - 0 1", 141, tacticPractice},
    {GameKind::Shogi, "4sk3/5l3/9/3G5/7G1/9/9/9/4K4[GRS] w - - 0 1", 142, tacticPractice},
    {GameKind::Shogi, "5kl2/6s2/9/1B2P4/9/9/9/9/4K4[BGG] w - - 0 1", 143, endgamePractice},
}};

const std::array<std::vector<std::string_view>, 3> endgamePositions = {{
    {"8/8/8/4k3/8/8/8/4K2R w - - 0 1", "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1", "4k3/8/4K3/4P3/8/8/8/8 w - - 0 1",
     "4k3/8/4K3/4P3/8/8/8/7R w - - 0 1", "8/8/8/4k3/8/8/8/3QK3 w - - 0 1"},
    {"W:WK2,K3,7,20,24:BK26", "W:WK1,6,23,29:B12,K32", "W:WK1,6,25:B23,K28", "W:WK1,K6,22:BK24,K31",
     "W:WK1,K6,17:BK24,K26", "W:WK5,K6,17:BK25,K27"},
    {"6k2/5l3/9/5S3/9/9/9/9/4K4[BGN] w - - 0 1", "5bkp1/9/R8/9/9/9/9/9/4K4[GR] w - - 0 1",
     "5kl2/6s2/9/1B2P4/9/9/9/9/4K4[BGG] w - - 0 1", "4k4/3p1b3/R8/9/9/9/9/9/4K4[BGG] w - - 0 1"},
}};

const std::array<std::vector<std::string_view>, 3> tacticPositions = {{
    {"r2qkbnr/ppp2ppp/2np4/4N3/2B1P3/2N5/PPPP1PPP/R1BbK2R w KQkq - 0 1", "8/5k2/2q5/8/8/5N2/6P1/6K1 w - - 0 1",
     "2r3k1/5ppp/8/8/8/8/1Q3PPP/2R3K1 w - - 0 1", "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 0 1"},
    {"W:W20,21,23,26,27,29,30,32:B3,5,7,8,9,14,16,18", "W:WK2,10,22,23,24,32:B5,7,8",
     "B:W5,18,26,27,29,32:B1,2,4,7,13,15,16,28,K30", "W:W18,21,23,24,26,27,29,30,32:B2,4,7,10,11,12,13,14,19",
     "B:W17,25,26:B3,4,6,7,9,11,27,K31", "W:W19,24,26,27,30,31,32:B2,3,4,5,6,15,16,21"},
    {"4sk3/5l3/9/3G5/7G1/9/9/9/4K4[GRS] w - - 0 1", "2k6/2pp5/1P7/N8/9/9/9/9/4K4[NS] w - - 0 1",
     "5k3/6p2/9/5N3/9/9/9/9/4K4[BRS] w - - 0 1", "3gk4/3b5/4S4/9/N8/9/9/9/4K4[GGR] w - - 0 1",
     "2k6/9/9/9/N5P2/9/9/9/4K4[RSS] w - - 0 1", "6kg1/7l1/1G7/9/9/9/9/9/4K4[BR] w - - 0 1"},
}};

std::int32_t lessonCount()
{
    return lessonsOf(gameKind).count;
}

std::int32_t lessonRow(std::int32_t i)
{
    const LessonSpan span = lessonsOf(gameKind);
    return i >= 0 && i < span.count ? span.first + i : 0;
}

std::int32_t lessonOrdinal(std::int32_t row)
{
    if (row <= 0 || row >= static_cast<std::int32_t>(lessonRowCount)) return 0;
    return row - lessonsOf(lessonTable[static_cast<std::size_t>(row)].gameKind).first;
}

std::int32_t lessonNumberInGame(std::int32_t lesson)
{
    return lessonOrdinal(lesson) + 1;
}
