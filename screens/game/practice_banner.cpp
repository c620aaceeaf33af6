// The prompt banner at the top of the right-hand panel while an exercise runs, in place of the
// move list: the exercise's title, what it asks, and whose move it is.
#include <algorithm>
#include <optional>

#include "core/live_game.h"
#include "core/move_tree.h"
#include "core/session/mistake_review.h"
#include "core/text_tables.h"
#include "core/text_util.h"
#include "screens/game/play_texts.h"
#include "screens/game/player_bars.h"
#include "screens/game/practice_banner.h"
#include "screens/game/practice_card.h"
#include "screens/game/practice_positions.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/chrome.h"
#include "shell/draw/shapes.h"
#include "shell/pending_painters.h"

namespace {
constexpr float bannerLeft = 970;
constexpr std::uint32_t bannerFill = 0x0F0F17;
constexpr std::uint32_t goldText = 0xFFC377;
constexpr std::uint32_t yourMoveColour = 0x9BEA9A;
constexpr std::uint32_t mutedText = 0xBCB9AE;

// The studied slip added to the mistake and opening descriptions.
std::u16string withSlip(std::u16string base)
{
    const std::int32_t slip = matchSeats[seatMistakeNode];
    if (slip < 1 || static_cast<std::size_t>(slip) >= moveTree.size()) return base;
    const std::int32_t loss = static_cast<std::int32_t>(std::clamp<std::int64_t>(moveLoss(slip).value_or(0), 0, 1'000'000));
    const std::u16string grade = lossGradeText(loss);
    if (!base.empty()) base += u" ";
    base += miscText(44) + u" " + moveNumberLabel(slip) + u" " + utf8ToWide(moveTree[static_cast<std::size_t>(slip)].move.notation) + u". ";
    if (!grade.empty()) base += grade + u" ";
    return base + miscText(45);
}

std::u16string exerciseDescription()
{
    if (lessonIndex >= 0 && static_cast<std::size_t>(lessonIndex) < lessonRowCount)
        return miscText(lessonTable[static_cast<std::size_t>(lessonIndex)].miscTextId);
    // Endgame and tactic texts by game: chess, checkers, shogi.
    const std::int32_t game = static_cast<std::int32_t>(gameKind);
    return miscText((practiceKind == endgamePractice ? 121 : 122) + 2 * game);
}
} // namespace

std::u16string practiceBannerDescription()
{
    switch (practiceKind) {
    case 2: return withSlip({});
    case 3: return miscText(42);
    case 4: return withSlip(miscText(53));
    case 5: return miscText(54);
    case endgamePractice:
    case tacticPractice: return exerciseDescription() + u" " + miscText(120);
    default: return miscText(43);
    }
}

bool userToMoveInPractice()
{
    const std::int32_t user = matchSeats[seatExerciseSide];
    return findBestMoveActive && livePosition.result == GameResult::Running &&
           (livePosition.sideToMove == user || user < 0 || practiceKind < endgamePractice);
}

std::u16string practiceBannerSideLine()
{
    std::u16string line = sideWord(livePosition.sideToMove);
    if (userToMoveInPractice()) line += u"  \u00b7  " + miscText(55);
    return line;
}

void drawPracticeBanner()
{
    const float x = bannerLeft;
    fillChamferedRect(x, 138, 250, 154, bannerFill, 255, 8);
    strokeChamferedRect(x, 138, 250, 154, goldText, 1.2f, 8, 255);
    drawText(reviewTitleText(), x + 10, 142, 230, 26, 15, goldText, AlignNear, true, false, false);
    drawText(practiceBannerDescription(), x + 10, 168, 230, 90, 13, creamText, AlignNear, false, true, false);
    drawText(practiceBannerSideLine(), x + 10, 260, 230, 28, 14, userToMoveInPractice() ? yourMoveColour : mutedText, AlignNear,
             true, false, false);
}
