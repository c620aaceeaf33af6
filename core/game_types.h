// The value types in which the whole program talks about games: kind, mode and result,
// a position with its legal moves as the rules service reports it, one move, one tree node.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum class GameKind : std::int32_t { Chess = 0, Checkers = 1, Shogi = 2 };

enum class GameMode : std::int32_t {
    PlayPersona = 0, // the user against the AI persona
    TwoPlayers = 1,  // two people at one computer
    Analysis = 2,    // free analysis of the tree
};

enum class GameResult : std::int32_t { Running = 0, FirstWins = 1, SecondWins = 2, Draw = 3 };

// The pulse a move leaves on the board for the painters; the kinds of a board event
// (BoardEventKind) by the same numbers, 0 being none.
enum class BoardEffectKind : std::int32_t { None = 0, Capture = 1, Promotion = 2, Check = 3, GameOver = 4 };

// Why a game ended. 0: the result follows from the position. Codes below 100 index the game
// texts; 100..105 are shown with tournament text (code - 11); 106..110 by the game screen.
using EndReason = std::int32_t;

inline constexpr EndReason endFromPosition = 0;
inline constexpr EndReason endCheckersRepetition = 6;  // claimed
inline constexpr EndReason endCheckersMoveLimit = 7;   // claimed
inline constexpr EndReason endThreefoldClaim = 100;
inline constexpr EndReason endFiftyMoveClaim = 101;
inline constexpr EndReason endFivefoldRepetition = 102;
inline constexpr EndReason endSeventyFiveMoveRule = 103;
inline constexpr EndReason endEnteringKing = 104;      // shogi win by declaration
inline constexpr EndReason endPerpetualCheck = 105;    // shogi loss
inline constexpr EndReason endResignation = 106;
inline constexpr EndReason endAgreedDraw = 107;
inline constexpr EndReason endTimeForfeit = 108;       // Link game
inline constexpr EndReason endTimeoutDraw = 109;       // Link game: time ran out against a side that cannot win
inline constexpr EndReason endAborted = 110;           // Link game aborted by the host

// Game-text indexes kept beside the end reason when a person ended the game at this computer.
inline constexpr std::uint32_t manualEndResign = 8;
inline constexpr std::uint32_t manualEndAgreedDraw = 9;

inline constexpr int boardCells = 81; // every board string has 81 cells; 8 x 8 games use 0..63

struct LegalMove {
    std::string id;       // engine and Link protocol text ("e2e4", "P@e5", "11-15", "22x15x6")
    std::string notation; // display text; '#' marks a mating move
    std::int32_t from = -1; // cell 0..80, 81..87 for a shogi drop of P L N S G B R; -1 in the root
    std::int32_t to = -1;
    std::vector<std::int32_t> path; // checkers: landing cells in order; empty otherwise
};

struct PositionState {
    std::string board = std::string(boardCells, '.'); // upper case is side 0
    std::string hand;          // shogi pieces in hand, upper case for side 0
    std::string positionText;  // empty for the checkers start position
    std::array<std::uint8_t, boardCells> promoted{};
    std::uint8_t inCheck = 0;
    std::array<std::uint8_t, 2> cannotWin{};
    std::uint8_t claimable = 0;
    std::string claimMove;
    std::uint32_t claimCode = 0; // the EndReason a claim would record, 0 none
    std::int32_t sideToMove = 0;
    GameResult result = GameResult::Running;
    EndReason endReason = endFromPosition;
    std::vector<LegalMove> legalMoves; // empty once the game is over
};

struct MoveNode {
    LegalMove move;
    std::int32_t parent = 0; // the root's parent is 0 and is never followed
    std::vector<std::int32_t> children; // in creation order
    std::string captured; // all pieces captured from the root to here, in the loser's case
    PositionState position; // valid only with hasPosition
    std::uint8_t hasPosition = 0;
    std::uint8_t analysed = 0;
    std::array<std::int64_t, 2> clock{}; // ms left per side after the move; the root holds the start times
    std::int32_t eval = 0;      // centipawns from side 0's view; +-30000 mate or decided game
    std::int32_t evalDepth = 0;
    std::int32_t mainChild = -1; // the child that continues the main line, -1 none
    // How a game record says the game ended here when the position does not show it (a
    // resignation, an agreed draw, a time forfeit): kept for the record writers, not played out,
    // so the position can still be analysed.
    GameResult statedResult = GameResult::Running;
    EndReason statedEndReason = endFromPosition;
};
