// What the game logic needs from the board and game screens: board input, move feedback,
// practice judgement and the command dispatcher. The game screens define the functions; the
// data is defined in core/game_screen_services.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/command_ids.h"
#include "core/game_types.h"

// Board input. Squares are cells 0..80, 81..87 for the shogi pieces in hand, -1 none.
extern std::int32_t selectedSquare;
extern std::int32_t dragSquare;
extern std::vector<std::int32_t> jumpPath;    // landing cells entered of a checkers multi-jump
extern std::vector<std::int32_t> moveChooser; // legal-move indexes that fit the last click
extern std::deque<std::pair<std::int32_t, std::int32_t>> premoveQueue; // (from, to), oldest first
extern std::deque<std::int32_t> clickQueue;   // clicks waiting for the engine's answer, at most 24
extern std::uint8_t premovesOn;

// Empties the selection, both candidate lists, the queued premoves and clicks, and repaints.
void clearBoardInput();
// Empties the selection and both candidate lists, nothing else: postEngineJob and playMove reset
// them so, and clearBoardInput starts so. Defined in core.
void clearSelection();
// Handles one click on a square (selection, premove, move matching, commit through playMove).
void onBoardClick(std::int32_t square);
// The side the local user may enter premoves for now, -1 none.
std::int32_t localControlledSide();

struct UserArrow {
    std::int32_t fromSquare = -1;
    std::int32_t toSquare = -1;  // equal to fromSquare for a square mark
    std::uint32_t colour = 0;    // 0xRRGGBB
    std::string positionText;    // the position the arrow belongs to
};
extern std::vector<UserArrow> userArrows;

// What just happened on the board, for the effects, sound and rumble of the move feedback.
enum class BoardEventKind : std::int32_t { QuietMove = 0, Capture = 1, Promotion = 2, Check = 3, GameOver = 4, LowTime = 5 };

struct BoardEvent {
    GameKind gameKind = GameKind::Chess;
    BoardEventKind kind = BoardEventKind::QuietMove;
    std::int32_t fromSquare = -1;
    std::int32_t toSquare = -1;    // checkers: the last landing cell
    std::int32_t captureCount = 0; // the 'x' characters of the move id
    char movedPiece = '.';
    char capturedPiece = '.';
    std::uint8_t promotion = 0;
    std::uint8_t movedWasPromoted = 0;
    std::vector<std::int32_t> path;
    std::int32_t speedClass = 1;   // from effectSpeedClass
    std::int32_t ply = 0;          // moves from the root to the current node
};

void moveFeedback(const BoardEvent& event);
// A BoardEvent without a move (low time, a Link game ended by the host), then moveFeedback.
void boardEventFeedback(BoardEventKind kind, std::int32_t toSquare, char capturedPiece, std::int32_t captureCount);
// 0 fast time control or motion level 50, 2 motion level 180, else 1.
std::int32_t effectSpeedClass();

// One timed board effect of the ring the move feedback fills and the game screen draws.
inline constexpr std::size_t effectPathPoints = 8;
struct EffectSlot {
    std::int32_t kind = 0;     // 2..23
    float x = 0;               // canvas point the effect is centred on
    float y = 0;
    float a = 0;               // kind 10: 1 semifinal, 2 final
    std::int32_t b = 0;
    std::int64_t start = 0;    // sessionNow ms
    std::int32_t duration = 0; // ms; 0 a free slot
    // Detail of a piece animation, in the 72-unit grid of a square: where the piece came from,
    // its accent colour (0 the kind's own), a variation number and the jump path.
    float dx = 0;
    float dy = 0;
    std::uint32_t colour = 0;
    std::int32_t seed = 0;
    std::int32_t count = 0;
    std::array<float, effectPathPoints> xs{};
    std::array<float, effectPathPoints> ys{};
};
inline constexpr std::size_t effectSlotCount = 8;
// Written by the move feedback; endBoardEffects (newGame, goToNode) frees every slot.
extern std::array<EffectSlot, effectSlotCount> effectSlots;
extern std::int32_t effectHead; // the slot the next effect is written to
// Ends every running effect at once; defined in core.
void endBoardEffects();

// Grades the user's practice answer against the stored best score; true when nothing more is to be done.
bool judgeTrainingMove(std::int32_t score);
// Opening-weakness practice: goes to the first slip of the current line.
void findOpeningSlip();

// Whether the piece on from (a 64-cell chess board text) attacks to; a pure rule, defined in core.
bool attacksSquare(std::string_view board, std::int32_t from, std::int32_t to);

// The localised result and reason of the current game end.
std::u16string resultReasonText();

// Panel pages reset when an engine job is posted.
extern std::int32_t candidateListPage;
extern std::int32_t practiceListPage;
// The game-over panel was closed by the user; postEngineJob opens it again for the next game end.
extern std::uint8_t gameOverPanelClosed;
// Sets the panels' scroll and selection counters to 0.
void resetPanelCounters();

void runCommand(CommandId command);
