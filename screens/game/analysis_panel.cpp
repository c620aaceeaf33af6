#include "screens/game/analysis_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/command_ids.h"
#include "core/live_game.h"
#include "core/move_tree.h"
#include "core/session/mistake_review.h"
#include "core/text_tables.h"
#include "core/text_util.h"
#include "screens/game/candidate_panel.h"
#include "screens/game/command_dispatch.h"
#include "screens/game/drop_hints.h"
#include "screens/game/practice_card.h"
#include "screens/game/practice_positions.h"
#include "screens/game/screen_settings.h"
#include "shell/draw/canvas.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/chrome.h"
#include "shell/draw/draw_state.h"
#include "shell/draw/shapes.h"
#include "shell/pending_hooks.h"
#include "shell/window_procedure.h"

namespace {
constexpr float panelLeft = 970;
constexpr std::uint32_t wellFill = 0x0F0F17;
constexpr std::uint32_t graphRule = 0x394044;
constexpr std::uint32_t amber = 0xFFC377;
constexpr std::uint32_t red = 0xFF5140;
constexpr std::uint32_t green = 0x9BEA9A;
constexpr std::uint32_t lime = 0xA6FF3D;

constexpr CommandId reviewTabCommand = 1000320; // + the tab
constexpr CommandId candidatePageUp = 313;
constexpr CommandId candidatePageDown = 314;
constexpr CommandId moreContinuations = 315;
constexpr CommandId hintCommand = 1000303;
constexpr CommandId nextExerciseCommand = 1000310;
constexpr CommandId hidePiecesStageCommand = 1000311;
constexpr CommandId positionTextCommand = 1000312;
constexpr CommandId copyGameCommand = 1000313;
constexpr CommandId fullscreenCommand = 1000314;
constexpr CommandId shogiSymbolsCommand = 1000316;
constexpr CommandId dropPracticeCommand = 1000317;
constexpr CommandId firstArrowColourCommand = 1000330;

constexpr std::int32_t reviewTab = 0;
constexpr std::int32_t practiceTab = 1;
constexpr std::int32_t boardTab = 2;
constexpr std::int32_t mistakesKind = 2;
constexpr std::int32_t openingKind = 4;
constexpr std::int32_t pictureKind = 5;
constexpr std::int32_t watchStage = 1;
// Evaluations at this many centipawns sit at tanh(1) of the half-height.
constexpr float evalScale = 480;

std::u16string number(std::int64_t n)
{
    return utf8ToWide(std::to_string(n));
}

bool trainingIdle()
{
    return practiceKind == 0 && !findBestMoveActive;
}

void drawTabs(float x)
{
    const std::u16string labels[3] = {uiText(32), practiceText(0), practiceText(1)};
    for (int i = 0; i < 3; ++i)
        drawButton(reviewTabCommand + i, labels[i], x + 84.0f * static_cast<float>(i), 300, 82, 30, analysisPanelTab == i, 14);
}

// ---- Review tab ---------------------------------------------------------------------------------

void drawStatus(float x)
{
    const bool running = analysisRunning();
    if (running) drawText(practiceText(10), x + 129, 386, 121, 18, 11, amber, AlignFar, false, false, false);
    else drawText(gameText(29) + u" " + number(analysisDepth), x + 129, 386, 121, 18, 11, dimText, AlignFar, false, false, false);
    const float f = !running ? 1.0f : engineBusy ? 0.15f : std::min(1.0f, 0.35f + 0.15f * static_cast<float>(analysisWidenings));
    fillRect(x + 129, 408, 121, 6, wellFill, 255);
    fillRect(x + 129, 408, 121 * f, 6, running ? amber : green, 255);
}

void drawCandidateRows(float x)
{
    const auto n = static_cast<std::int32_t>(candidateTexts.size());
    if (n > candidatesPerPage) {
        drawButton(candidatePageUp, u"▲", x + 219, 424, 31, 45, false, 16);
        drawButton(candidatePageDown, u"▼", x + 219, 471, 31, 45, false, 16);
    }
    for (std::int32_t i = 0; i < candidatesPerPage; ++i) {
        const std::int32_t k = candidateShownPage * candidatesPerPage + i;
        if (k >= n) break;
        const auto entry = static_cast<std::size_t>(k);
        drawButton(firstCandidateCommand + i, number(k + 1) + u"    " + utf8ToWide(candidateTexts[entry]), x,
                   424 + 31.0f * static_cast<float>(i), 214, 29, k == 0, 16);
        // The row plays exactly the move it showed, and only while the analysis it came from stands.
        candidateMoves[static_cast<std::size_t>(i)] = entry < candidateMoveIds.size() ? candidateMoveIds[entry] : std::string{};
        candidateNode = analysisNode;
        candidatePositionText = analysisPositionText;
    }
}

void drawContinuations(float x)
{
    const std::vector<std::int32_t>& children = moveTree[static_cast<std::size_t>(currentNode)].children;
    const auto count = static_cast<std::int32_t>(children.size());
    if (count < 2) return;
    const std::int32_t pageSize = count < 5 ? 4 : 3;
    variationPage = std::clamp(variationPage, 0, (count - 1) / pageSize);
    for (std::int32_t j = 0; j < pageSize; ++j) {
        const std::int32_t at = variationPage * pageSize + j;
        if (at >= count) break;
        const std::int32_t child = children[static_cast<std::size_t>(at)];
        drawButton(firstNodeCommand + child, utf8ToWide(moveTree[static_cast<std::size_t>(child)].move.notation),
                   x + 63.0f * static_cast<float>(j), 520, 60, 28, false, 13);
    }
    if (count >= 5) drawButton(moreContinuations, u"›", x + 189, 520, 60, 28, false, 16);
}

void drawReviewTab(float x)
{
    drawEvalGraph(x, 336, 250, 46);
    const bool reviewing = !reviewQueue.empty();
    drawButton(reviewCommand, reviewing ? uiText(32) + u" …" : uiText(32), x, 388, 121, 30, reviewing, 14);
    drawStatus(x);
    drawCandidateRows(x);
    drawContinuations(x);
}

// ---- Practice tab -------------------------------------------------------------------------------

struct ExerciseButton {
    CommandId command;
    std::int32_t kind;
};
constexpr ExerciseButton exerciseButtons[8] = {{1000302, 1}, {1000304, 2}, {1000305, 3}, {1000306, 4},
                                               {1000307, 5}, {1000308, 6}, {1000309, 7}, {1000318, -1}};

std::u16string exerciseLabel(int i)
{
    switch (i) {
    case 0: return gameText(44);
    case 1: return gameText(51);
    case 7: return u"▸  " + miscText(127);
    default: return practiceText(i); // 2 Guess the move .. 6 Tactics
    }
}

bool exerciseSelected(int i)
{
    const bool lesson = practiceKind > pictureKind && lessonIndex >= 0;
    if (i == 7) return lesson;
    if ((i == 5 || i == 6) && lesson) return false;
    return practiceKind == exerciseButtons[i].kind && (i >= 2 || findBestMoveActive);
}

// Lessons of the current game the user has finished.
std::int32_t finishedLessonsHere()
{
    std::int32_t finished = 0;
    for (std::int32_t i = 0; i < lessonCount(); ++i) {
        const auto row = static_cast<std::size_t>(lessonRow(i));
        finished += row < lessonDone.size() ? lessonDone[row] : 0;
    }
    return finished;
}

void drawPracticeBottomRow(float x)
{
    const bool dropPractice = gameKind == GameKind::Shogi && trainingIdle();
    if (dropPractice) {
        drawButton(shogiSymbolsCommand, u"歩 ↔ P   ·   " + uiText(25), x, 538, 121, 28, shogiLetters != 0, 12);
        drawButton(dropPracticeCommand, u"二歩  ·  " + uiText(38), x + 129, 538, 121, 28, false, 12);
        return;
    }
    if (practiceKind == pictureKind && pictureStage == watchStage) {
        drawButton(hidePiecesStageCommand, gameText(50) + u"  ›", x, 538, 250, 28, true, 13);
        return;
    }
    drawButton(hintCommand, gameText(45) + u"  " + number(hintLevel) + u"/3", x, 538, 121, 28, hintLevel > 0, 12);
    // Lessons, drills and the game's own slips go on to the next one.
    if (practiceKind > pictureKind || practiceKind == mistakesKind || practiceKind == openingKind) {
        drawButton(nextExerciseCommand, u"›  " + practiceText(54), x + 129, 538, 121, 28, false, 13);
        return;
    }
    const std::int32_t finished = finishedLessonsHere();
    if (finished == 0) return;
    const std::u16string progress =
        substitutePlaceholders(miscText(129), {{u"{a}", number(finished)}, {u"{k}", number(lessonCount())}});
    drawText(progress, x + 129, 538, 121, 28, 12, dimText, AlignNear, false, true, false);
}

std::u16string cardText()
{
    if (!trainingIdle()) return practiceCardText();
    if (gameKind == GameKind::Shogi) return dropHintCardText();
    return gameText(44);
}

void drawPracticeTab(float x)
{
    for (int i = 0; i < 8; ++i) {
        const float bx = x + (i % 2 == 1 ? 129.0f : 0.0f);
        const float by = 336 + 17.0f * static_cast<float>(i - i % 2);
        drawButton(exerciseButtons[i].command, exerciseLabel(i), bx, by, 121, 30, exerciseSelected(i), 12);
    }
    const std::uint32_t colour = practiceCardColour();
    fillChamferedRect(x, 476, 250, 56, wellFill, 255, 8);
    strokeChamferedRect(x, 476, 250, 56, colour, 1.5f, 8, 255);
    drawText(cardText(), x + 6, 476, 238, 56, 15, colour == lime ? creamText : colour, AlignCentre, true, true, false);
    drawPracticeBottomRow(x);
}

// ---- Board tab ----------------------------------------------------------------------------------

void drawBoardTab(float x)
{
    drawButton(positionEditorCommand, gameText(38), x, 336, 121, 32, false, 13);
    drawButton(positionTextCommand, uiText(35), x + 129, 336, 121, 32, false, 13);
    drawButton(saveGameCommandId, gameText(48), x, 374, 121, 32, false, 13);
    drawButton(openGameCommandId, gameText(49), x + 129, 374, 121, 32, false, 13);
    drawButton(copyGameCommand, uiText(33), x, 412, 121, 32, false, 13);
    drawButton(fullscreenCommand, practiceText(56), x + 129, 412, 121, 32, fullscreenOn != 0, 13);
    drawText(practiceText(61), x, 452, 250, 60, 12, dimText, AlignNear, false, true, false);
    for (int i = 0; i < 5; ++i) {
        const float sx = x + 50.0f * static_cast<float>(i);
        hitRegions.push_back(HitRegion{sx, 514, 46, 26, firstArrowColourCommand + i});
        fillChamferedRect(sx, 514, 46, 26, userArrowPalette[i], 255, 5);
        if (i == userArrowColour) strokeChamferedRect(sx - 2, 512, 50, 30, creamText, 2, 6, 255);
    }
}
} // namespace

bool analysisRunning()
{
    return engineBusy || widerAnalysisRunning ||
           (analysisNode != currentNode && livePosition.result == GameResult::Running);
}

std::uint32_t practiceCardColour()
{
    switch (trainingState) {
    case TrainingState::AmongBestLines:
    case TrainingState::Correct:
    case TrainingState::GuessRight: return green;
    default: break;
    }
    if (exerciseFinished && practiceKind > pictureKind) return green;
    if (trainingState == TrainingState::TryAgain) return red;
    if (trainingState == TrainingState::GuessWrong || trainingState == TrainingState::GuessAsGood) return amber;
    return lime;
}

std::vector<EvalGraphPoint> evalGraphLayout(float x, float y, float w, float h)
{
    const std::vector<std::int32_t> line = currentLineNodes();
    std::vector<EvalGraphPoint> points;
    points.reserve(line.size());
    const auto count = static_cast<std::int32_t>(line.size());
    const float step = count > 1 ? (w - 8) / static_cast<float>(count - 1) : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        EvalGraphPoint p;
        p.node = line[static_cast<std::size_t>(i)];
        p.x = x + 4 + static_cast<float>(i) * step;
        p.regionLeft = i == 0 ? x : p.x - step / 2;
        p.regionRight = i == count - 1 ? x + w : p.x + step / 2;
        const MoveNode& node = moveTree[static_cast<std::size_t>(p.node)];
        p.analysed = node.analysed != 0;
        if (p.analysed) {
            p.y = (y + h / 2) - std::tanh(static_cast<float>(node.eval) / evalScale) * (h / 2 - 5);
            p.joined = i > 0 && points.back().analysed;
            // The mistake review's own measure, so the dots mark the moves it would practise.
            const std::optional<std::int64_t> swing = i > 0 ? moveLoss(p.node) : std::nullopt;
            if (swing && *swing >= blunderLoss) p.dotRadius = *swing >= 300 ? 4.5f : 3.0f;
        }
        points.push_back(p);
    }
    return points;
}

void drawEvalGraph(float x, float y, float w, float h)
{
    fillRect(x, y, w, h, wellFill, 255);
    strokeRect(x, y, w, h, graphRule, 1);
    drawLine(x + 1, y + h / 2, x + w - 1, y + h / 2, graphRule, 1, 255);
    const std::vector<EvalGraphPoint> points = evalGraphLayout(x, y, w, h);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const EvalGraphPoint& p = points[i];
        hitRegions.push_back(HitRegion{p.regionLeft, y, p.regionRight - p.regionLeft, h, firstNodeCommand + p.node});
        if (p.node == currentNode) drawLine(p.x, y + 2, p.x, y + h - 2, amber, 1.5f, 200);
        if (p.joined) drawLine(points[i - 1].x, points[i - 1].y, p.x, p.y, green, 2, 255);
        if (p.dotRadius > 0) fillCircle(p.x, p.y, p.dotRadius, red, creamText, 1, 255);
    }
}

void drawAnalysisPanel()
{
    const float x = panelLeft;
    drawTabs(x);
    switch (analysisPanelTab) {
    case reviewTab: drawReviewTab(x); break;
    case practiceTab: drawPracticeTab(x); break;
    case boardTab: drawBoardTab(x); break;
    default: break;
    }
}
