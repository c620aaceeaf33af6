#include "core/live_game.h"

#include "core/text_util.h"

GameKind gameKind = GameKind::Chess;
GameMode gameMode = GameMode::PlayPersona;
std::int32_t boardWidth = 8;
PositionState livePosition;
PositionState previousPosition;

std::vector<MoveNode> moveTree(1); // a default node is the root: no move, no children
std::int32_t currentNode = 0;
std::int32_t viewedNode = -1;
std::string rootText;
std::int32_t aiSide = 1;
std::uint8_t boardFlipped = 0;
std::uint8_t engineBusy = 0;
std::uint8_t engineError = 0;
std::uint32_t manualEndReason = 0;
std::int32_t moveCommitted = 0;
std::int64_t moveAnimationStart = 0;

std::array<std::int32_t, 10> matchSeats{-1, 450, -1, -1, -1, -1, -1, -1, -1, -1};
std::array<std::int32_t, 2> sideEngine{0, 0};

std::array<std::array<StashedGame, 3>, 3> stashedGames;
UndoSnapshot undoSnapshot;
std::uint8_t editorPlayPending = 0;

BoardEffectKind boardEffectKind = BoardEffectKind::None;
std::int32_t boardEffectSquare = -1;
std::int64_t boardEffectStart = 0;
std::int64_t boardEffectTick = 0;

std::uint8_t findBestMoveActive = 0;
TrainingState trainingState = TrainingState::Idle;
std::int32_t trainingNode = -1;
std::int32_t trainingJobId = -1;
std::string trainingMoveId;
std::int32_t trainingBaseline = 0;
std::int32_t trainingSide = 0;
std::int32_t hintLevel = 0;
std::int32_t practiceKind = 0;
std::int32_t practiceStage = 0;
std::int32_t analysisPanelTab = 0;
std::int32_t lessonIndex = -1;
std::vector<std::int32_t> guessNodes;
std::int32_t guessAttempts = 0;
std::int32_t guessCorrect = 0;
std::int32_t guessClose = 0;
std::string topMoveNotation;

std::int32_t engineRetries = 0;
std::int32_t analysisLines = 4;
std::int32_t analysisWidenings = 0;
std::uint8_t widerAnalysisRunning = 0;
std::int32_t lastAnalysisScore = 0;
std::vector<std::string> analysisLineTexts;
std::vector<std::string> analysisLinePvs;
std::vector<std::int32_t> analysisLineScores;
std::int32_t analysisDepth = 0;
std::int32_t analysisNode = -1;
std::string analysisPositionText;
std::deque<std::int32_t> reviewQueue;
std::int32_t pendingFollowUp = 0;
DeferredEngineResult deferredEngineResult;
std::int32_t trainingLoss = 0;
std::string trainingReply;
std::string exerciseReplyNotation;
std::uint8_t exerciseFinished = 0;
std::vector<std::uint8_t> lessonDone;
std::int32_t reactionLine = -1;
std::string reactionMoveId;

std::int32_t timePreset = 0;
std::int32_t customBaseSeconds = 600;
std::int32_t customIncrementSeconds = 5;
std::int32_t customByoyomiSeconds = 0;

std::int32_t timeControlOn = 0;
std::array<std::int64_t, 2> clockMs{};
std::int32_t incrementMs = 0;
std::int64_t byoyomiMs = 0;
std::int64_t lastClockTick = 0;
std::uint8_t clockExpired = 0;
std::array<std::uint8_t, 2> lowTimeWarned{};
std::u16string timeControlText;

namespace {
std::int64_t systemTick()
{
    return static_cast<std::int64_t>(tickCount());
}
} // namespace

std::int64_t (*sessionClock)() = systemTick;
