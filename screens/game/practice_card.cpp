#include "screens/game/practice_card.h"

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/move_tree.h"
#include "core/text_tables.h"
#include "core/text_util.h"
#include "screens/game/player_bars.h"
#include "screens/game/screen_settings.h"

namespace {
constexpr std::u16string_view dot = u"  ·  ";
constexpr std::int32_t firstExerciseKind = 6;
constexpr std::int32_t guessKind = 3;
constexpr std::int32_t pictureKind = 5;
// Losses outside this range are no grade (a drawn or decided score on one side).
constexpr std::int32_t gradedLossMin = 5;
constexpr std::int32_t gradedLossMax = 89999;

struct LossThresholds {
    std::int32_t low;
    std::int32_t high;
};

LossThresholds lossThresholds()
{
    switch (gameKind) {
    case GameKind::Checkers: return {60, 200};
    case GameKind::Shogi: return {150, 500};
    case GameKind::Chess: break;
    }
    return {75, 250};
}

std::u16string number(std::int64_t n)
{
    return utf8ToWide(std::to_string(n));
}

std::u16string currentNotation()
{
    return utf8ToWide(moveTree[static_cast<std::size_t>(currentNode)].move.notation);
}

// "Score 3/5" under a guess; "Score  3 / 5" when the line is over.
std::u16string score(bool over)
{
    return practiceText(58) + (over ? u"  " : u" ") + number(guessCorrect) + (over ? u" / " : u"/") + number(guessAttempts);
}

std::u16string guessJudgement()
{
    const std::int32_t loss = matchSeats[seatGuessLoss];
    if (loss < 0) return miscText(70) + u"\n";
    if (loss > gradedLossMax || topMoveNotation.empty()) return {};
    const std::u16string best = utf8ToWide(topMoveNotation);
    return substitutePlaceholders(miscText(115 + lossGrade(loss)), {{u"{m}", best}}) + u"\n";
}

std::u16string pictureMovesText()
{
    const std::vector<std::int32_t> target = pathToNode(pictureTargetNode);
    const std::vector<std::int32_t> start = pathToNode(pictureStartNode);
    std::u16string text;
    for (std::size_t i = start.size(); i < target.size(); ++i)
        text += utf8ToWide(moveTree[static_cast<std::size_t>(target[i])].move.notation) + u"  ";
    return text;
}

std::u16string alsoStrong()
{
    std::u16string text = practiceText(7);
    const std::u16string grade = lossGradeText(trainingLoss);
    if (!grade.empty()) text += std::u16string(dot) + grade;
    return text;
}

// The persona has just answered in a lesson, endgame or tactic.
bool exerciseReplyShown()
{
    return practiceKind >= firstExerciseKind && currentNode != 0 && !exerciseReplyNotation.empty() &&
           exerciseReplyNotation == moveTree[static_cast<std::size_t>(currentNode)].move.notation;
}
} // namespace

std::int32_t lossGrade(std::int32_t lossCp)
{
    const LossThresholds t = lossThresholds();
    return lossCp < t.low ? 0 : lossCp < t.high ? 1 : 2;
}

std::u16string lossGradeText(std::int32_t lossCp)
{
    if (lossCp < gradedLossMin || lossCp > gradedLossMax) return {};
    return miscText(112 + lossGrade(lossCp));
}

std::u16string substitutePlaceholders(std::u16string text,
                                      const std::vector<std::pair<std::u16string_view, std::u16string_view>>& pairs)
{
    for (const auto& [key, value] : pairs) {
        if (key.empty()) continue;
        for (std::size_t at = text.find(key); at != std::u16string::npos; at = text.find(key)) text.replace(at, key.size(), value);
    }
    return text;
}

std::u16string practiceCardText()
{
    if (practiceKind >= firstExerciseKind && exerciseFinished) return miscText(119) + std::u16string(dot) + resultReasonText();

    if ((trainingState == TrainingState::AmongBestLines || trainingState == TrainingState::Correct) && exerciseReplyShown()) {
        const std::u16string head = trainingState == TrainingState::Correct ? alsoStrong() : gameText(46);
        return head + u"\n" + miscText(49) + u": " + utf8ToWide(exerciseReplyNotation);
    }

    switch (trainingState) {
    case TrainingState::AmongBestLines: return gameText(46) + std::u16string(dot) + practiceText(68);
    case TrainingState::TryAgain: {
        std::u16string text = miscText(118);
        if (trainingLoss >= gradedLossMin && trainingLoss <= gradedLossMax) {
            text += u'\n';
            text += lossGradeText(trainingLoss);
        }
        if (!trainingReply.empty()) {
            text += u'\n';
            text += miscText(49);
            text += u": ";
            text += utf8ToWide(trainingReply); // named by the worker as the move list names moves
        }
        return text;
    }
    case TrainingState::AwaitingAnalysis: return uiText(10);
    case TrainingState::NoMistakeFound:
        return practiceKind == guessKind ? score(true) : u"\u2713  0";
    case TrainingState::CheckingMove: return practiceText(8);
    case TrainingState::Correct: return alsoStrong();
    case TrainingState::GuessRight: return gameText(46) + std::u16string(dot) + score(false);
    case TrainingState::GuessWrong:
        return guessJudgement() + miscText(47) + u" " + currentNotation() + u".    " + score(false);
    case TrainingState::OpeningSlip: return practiceText(3) + u": " + gameText(44);
    case TrainingState::GuessAsGood: return miscText(46) + u"  " + miscText(47) + u" " + currentNotation() + u".";
    case TrainingState::Idle: break;
    }

    if (practiceKind == guessKind) return practiceText(2) + std::u16string(dot) + sideWord(livePosition.sideToMove);
    if (practiceKind == pictureKind && pictureStage == 1) return pictureMovesText();
    if (analysisLinePvs.empty() || engineBusy) return uiText(10);
    return gameText(44) + std::u16string(dot) + sideWord(livePosition.sideToMove);
}
