#include "screens/game/candidate_panel.h"

#include <algorithm>

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/rules_service.h"
#include "core/session/game_session.h"
#include "shell/pending_painters.h"
#include "shell/screen_seams.h"

std::vector<std::string> candidateTexts;
std::vector<std::string> candidateMoveIds;
std::int32_t candidateShownPage = 0;
std::int32_t candidateNode = -1;
std::array<std::string, candidatesPerPage> candidateMoves;
std::string candidatePositionText;

namespace {
// The analysis belongs to the position on the board.
bool analysisShown()
{
    return gameMode == GameMode::Analysis && !engineBusy && !engineError && livePosition.result == GameResult::Running &&
           analysisNode == currentNode && analysisPositionText == livePosition.positionText;
}
} // namespace

void refreshCandidatePanel()
{
    const auto lines = static_cast<std::int32_t>(analysisLineTexts.size());
    const std::int32_t lastPage = lines < candidatesPerPage + 1 ? 0 : (lines - 1) / candidatesPerPage;
    candidateListPage = std::clamp(candidateListPage, 0, lastPage);
    const bool valid = analysisShown();
    if (valid) {
        candidateTexts = analysisLineTexts;
        candidateMoveIds = analysisLinePvs;
    } else {
        candidateTexts.clear();
        candidateMoveIds.clear();
    }
    candidateShownPage = candidateListPage;
    candidateNode = valid ? currentNode : -1;
    for (std::string& move : candidateMoves) move.clear();
}

void playCandidateRow(std::int32_t row)
{
    if (gameMode != GameMode::Analysis || row < 0 || row >= candidatesPerPage) return;
    const std::string& move = candidateMoves[static_cast<std::size_t>(row)];
    if (move.empty() || candidateNode != currentNode || candidateShownPage != candidateListPage || analysisPanelTab != 0 ||
        candidatePositionText != livePosition.positionText || engineBusy)
        return;
    const std::int32_t index = findMoveIndex(livePosition, move);
    if (index >= 0) playMove(index);
}
