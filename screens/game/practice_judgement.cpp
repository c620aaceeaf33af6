// Judging the user's answer in an exercise once the engine has scored the position after it.
#include <algorithm>

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/session/game_session.h"
#include "core/shell_services.h"

namespace {
// An answer this close to the best score counts as found.
constexpr std::int32_t correctMarginCp = 40;
// A clearly winning answer still counts when the best was winning as well.
constexpr std::int32_t winningKeptCp = 300;
constexpr std::int32_t winningBestCp = 400;
// Scores from here up announce a mate.
constexpr std::int32_t mateScoreCp = 29000;
} // namespace

bool judgeTrainingMove(std::int32_t score)
{
    const std::int32_t sign = trainingSide == 0 ? 1 : -1;
    const std::int32_t best = trainingBaseline * sign;
    const std::int32_t answer = score * sign;
    trainingLoss = std::max(best - answer, 0);
    const std::int32_t exerciseNode = trainingNode;
    trainingNode = -1;

    if (answer >= best - correctMarginCp || (answer >= winningKeptCp && best >= winningBestCp) || answer >= mateScoreCp) {
        trainingState = TrainingState::Correct;
        hintLevel = 0;
        playSound(soundPromotion);
        return false;
    }
    trainingState = TrainingState::TryAgain;
    playSound(soundError);
    goToNode(exerciseNode, true);
    return true;
}
