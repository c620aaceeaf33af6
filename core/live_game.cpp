#include "core/live_game.h"

#include "core/text_util.h"

GameRecord liveGame; // its tree's one default node is the root: no move, no children
PositionState& livePosition = liveGame.position;
std::vector<MoveNode>& moveTree = liveGame.tree;
std::int32_t& currentNode = liveGame.currentNode;
std::string& rootText = liveGame.rootText;
std::int32_t& aiSide = liveGame.aiSide;
std::uint8_t& boardFlipped = liveGame.boardFlipped;
std::uint8_t& engineBusy = liveGame.engineBusy;
std::uint32_t& manualEndReason = liveGame.manualEndReason;
std::int32_t& timeControlOn = liveGame.timeControlOn;
std::array<std::int64_t, 2>& clockMs = liveGame.clock;
std::int32_t& incrementMs = liveGame.incrementMs;
std::int64_t& byoyomiMs = liveGame.byoyomiMs;
std::uint8_t& clockExpired = liveGame.clockExpired;
std::u16string& timeControlText = liveGame.timeControlText;

GameKind gameKind = GameKind::Chess;
GameMode gameMode = GameMode::PlayPersona;
std::int32_t boardWidth = 8;
PositionState previousPosition;
std::int32_t viewedNode = -1;
std::uint8_t engineError = 0;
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

std::int64_t lastClockTick = 0;
std::array<std::uint8_t, 2> lowTimeWarned{};

namespace {
std::int64_t systemTick()
{
    return static_cast<std::int64_t>(tickCount());
}
} // namespace

std::int64_t (*sessionClock)() = systemTick;
