// The live game: the state of the one game at the board, owned by the UI thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/engine_jobs.h"
#include "core/game_types.h"
#include "core/time_presets.h"

// ---- The game --------------------------------------------------------------------------------

// One game at the board, as a record: the live game is one (liveGame, whose fields the globals
// below name) and a put-aside game is a copy of it.
struct GameRecord {
    // Position of the current node; provisional between a move and its position result.
    PositionState position;
    // The game with all its variations; node 0 is the root and holds the start position.
    // Nodes are only appended, so a node's parent always has a smaller index.
    std::vector<MoveNode> tree = std::vector<MoveNode>(1);
    // Node of the live position.
    std::int32_t currentNode = 0;
    // Position text the game started from, empty for the standard start.
    std::string rootText;
    // Side the persona plays in PlayPersona mode (1 in the other modes).
    std::int32_t aiSide = 1;
    std::uint8_t boardFlipped = 0;
    // An answer for the current position is awaited; moves are refused meanwhile.
    std::uint8_t engineBusy = 0;
    // Game-text index of an end by a person or a Link peer (manualEndResign, manualEndAgreedDraw), 0 none.
    std::uint32_t manualEndReason = 0;
    // The clocks: remaining ms per side, negative while a side uses its byoyomi.
    std::int32_t timeControlOn = 0;
    std::array<std::int64_t, 2> clock{};
    std::int32_t incrementMs = 0;
    std::int64_t byoyomiMs = 0; // how far below zero a side may go within one move
    std::uint8_t clockExpired = 0;
    std::u16string timeControlText;
};
extern GameRecord liveGame;

extern GameKind gameKind;
extern GameMode gameMode;
extern std::int32_t boardWidth; // 9 for shogi, else 8
extern PositionState& livePosition;
// The position before the last committed move (capture and move effects).
extern PositionState previousPosition;
extern std::vector<MoveNode>& moveTree;
extern std::int32_t& currentNode;
// Node shown while browsing the history during a game, -1 when the live position is shown.
extern std::int32_t viewedNode;
extern std::string& rootText;
extern std::int32_t& aiSide;
extern std::uint8_t& boardFlipped;
extern std::uint8_t& engineBusy;
// Latched after a job failed twice; moves are refused and the clock stands still.
extern std::uint8_t engineError;
extern std::uint32_t& manualEndReason;
// 1 from playMove until the move's position result has produced its effects.
extern std::int32_t moveCommitted;
// Start tick of the last move's piece animation, 0 none.
extern std::int64_t moveAnimationStart;

// Ten separate values shared by engine matches, Link and practice; each is read and written
// by itself, through the slot names below.
extern std::array<std::int32_t, 10> matchSeats;
inline constexpr std::size_t seatEngineMatch = 0;  // the engine (tournament) match at the board, -1 none
inline constexpr std::size_t seatEnginePause = 1;  // ms between two engine moves when both sides are engines
inline constexpr std::size_t seatLinkGame = 2;     // the Link game at the board, -1 none
inline constexpr std::size_t seatLinkSide = 3;     // this computer's side in it, -1 watching
inline constexpr std::size_t seatGuessLoss = 4;    // the loss of the last wrong guess, -1 unknown
inline constexpr std::size_t seatMistakeNode = 5;  // the mistake node being practised
inline constexpr std::size_t seatExerciseSide = 6; // the side the user plays in an exercise
inline constexpr std::size_t seatPadSide = 7;      // the side of the pad whose click board input handles
inline constexpr std::size_t seatPremoveOwner = 8; // the side whose queued premoves are replayed
inline constexpr std::size_t seatPremoveSide = 9;  // the side a premove is being entered for
// Per side in an engine match: 0 a person, 1..5 an AI level.
extern std::array<std::int32_t, 2> sideEngine;

// A put-aside game, one per game kind and mode.
struct StashedGame {
    GameRecord game;
    std::uint8_t valid = 0;
};
// [GameKind][GameMode]
extern std::array<std::array<StashedGame, 3>, 3> stashedGames;

// The game as it was before the position editor, a pasted position or a practice launcher
// replaced it, kept until the new position is confirmed.
struct UndoSnapshot {
    std::uint8_t held = 0;
    std::uint8_t fromEditor = 0;
    std::vector<MoveNode> tree;
    std::int32_t currentNode = 0;
    GameMode gameMode = GameMode::PlayPersona;
    std::string rootText;
    PositionState position;
};
extern UndoSnapshot undoSnapshot;
// A new game from an edited or pasted position waits for its first position result.
extern std::uint8_t editorPlayPending;

// Board effect for the painters.
extern BoardEffectKind boardEffectKind;
extern std::int32_t boardEffectSquare; // -1 none
extern std::int64_t boardEffectStart;
extern std::int64_t boardEffectTick;

// ---- Practice ----------------------------------------------------------------------------------

// The user's next move in analysis is judged against the engine's lines.
extern std::uint8_t findBestMoveActive;
// Stage shown by the practice panel. The practice launchers may set values of their own.
enum class TrainingState : std::int32_t {
    Idle = 0,
    AmongBestLines = 1,   // the move is among the best lines
    TryAgain = 2,
    AwaitingAnalysis = 3,
    NoMistakeFound = 4,
    CheckingMove = 5,
    Correct = 6,
    GuessRight = 7,
    GuessWrong = 8,
    OpeningSlip = 9,      // the board shows the position before the slip being studied
    GuessAsGood = 10,     // a wrong guess, but as good as the game's move
};
extern TrainingState trainingState;
extern std::int32_t trainingNode;  // node whose move is being checked, -1 none
extern std::int32_t trainingJobId; // id of the move-check request, -1 none
extern std::string trainingMoveId;
extern std::int32_t trainingBaseline;
extern std::int32_t trainingSide;
extern std::int32_t hintLevel;
extern std::int32_t practiceKind; // 2 own mistakes, 3 guess-the-move, 6 and above lessons, endgames, tactics
extern std::int32_t practiceStage;
extern std::int32_t analysisPanelTab;
extern std::int32_t lessonIndex;
extern std::vector<std::int32_t> guessNodes; // the game's nodes in order, for guess-the-move
extern std::int32_t guessAttempts;
extern std::int32_t guessCorrect;
extern std::int32_t guessClose;
extern std::string topMoveNotation;

// ---- Engine jobs and results -------------------------------------------------------------------

extern std::int32_t engineRetries;       // failures of the current job
extern std::int32_t analysisLines;       // 4 normally, 1 during a review; doubled by widening
extern std::int32_t analysisWidenings;
extern std::uint8_t widerAnalysisRunning;
extern std::int32_t lastAnalysisScore;
extern std::vector<std::string> analysisLineTexts;
extern std::vector<std::string> analysisLinePvs;
extern std::vector<std::int32_t> analysisLineScores;
extern std::int32_t analysisDepth;
extern std::int32_t analysisNode; // -1 none
extern std::string analysisPositionText;
extern std::deque<std::int32_t> reviewQueue; // nodes still to analyse in a whole-game review
// After the next analysis result: 2 next mistake, 4 opening weakness search; 0 none.
extern std::int32_t pendingFollowUp;

// An engine move of an engine match held back until its pause has passed.
struct DeferredEngineResult {
    std::uint8_t pending = 0;
    std::int64_t dueAt = 0;
    std::int64_t lastEngineMoveAt = 0;
    EngineResult result;
};
extern DeferredEngineResult deferredEngineResult;

extern std::int32_t trainingLoss; // 0..9999
extern std::string trainingReply;
extern std::string exerciseReplyNotation;
extern std::uint8_t exerciseFinished;
extern std::vector<std::uint8_t> lessonDone; // indexed by lesson
// The persona's prepared reaction: the line, and the user's move that takes the offered piece.
extern std::int32_t reactionLine; // -1 none
extern std::string reactionMoveId;

// ---- Clocks ------------------------------------------------------------------------------------

// The time-control choice of the new-game screen: preset 0..19, 19 being the custom one in seconds.
extern std::int32_t timePreset;
extern std::int32_t customBaseSeconds;
extern std::int32_t customIncrementSeconds;
extern std::int32_t customByoyomiSeconds;

extern std::int32_t& timeControlOn;
extern std::array<std::int64_t, 2>& clockMs;
extern std::int32_t& incrementMs;
extern std::int64_t& byoyomiMs;
extern std::int64_t lastClockTick; // 0: the clock stands still
extern std::uint8_t& clockExpired;
extern std::array<std::uint8_t, 2> lowTimeWarned;
extern std::u16string& timeControlText;

// ---- Time --------------------------------------------------------------------------------------

// The session's millisecond clock: tickCount, unless a test puts in a clock of its own.
extern std::int64_t (*sessionClock)();
inline std::int64_t sessionNow()
{
    return sessionClock();
}
