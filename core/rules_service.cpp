#include "core/rules_service.h"

#include <algorithm>
#include <stdexcept>

#include "core/board_coords.h"
#include "core/checkers_movegen.h"
#include "core/checkers_text.h"
#include "core/text_util.h"

namespace {

constexpr std::string_view chessStartReply =
    "state 0 99999 0 0 rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1| a2a3:a3 b2b3:b3 c2c3:c3 "
    "d2d3:d3 e2e3:e3 f2f3:f3 g2g3:g3 h2h3:h3 a2a4:a4 b2b4:b4 c2c4:c4 d2d4:d4 e2e4:e4 f2f4:f4 g2g4:g4 h2h4:h4 "
    "b1a3:Na3 b1c3:Nc3 g1f3:Nf3 g1h3:Nh3";
constexpr std::string_view shogiStartReply =
    "state 0 99999 0 0 lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w - - 0 1| h2c2:R-7h "
    "h2d2:R-6h h2e2:R-5h h2f2:R-4h h2g2:R-3h h2i2:R-1h c1c2:S-7h c1d2:S-6h g1f2:S-4h g1g2:S-3h a3a4:P-9f "
    "b3b4:P-8f c3c4:P-7f d3d4:P-6f e3e4:P-5f f3f4:P-4f g3g4:P-3f h3h4:P-2f i3i4:P-1f a1a2:L-9h i1i2:L-1h "
    "d1c2:G-7h d1d2:G-6h d1e2:G6i-5h f1e2:G4i-5h f1f2:G-4h f1g2:G-3h e1d2:K-6h e1e2:K-5h e1f2:K-4h";
// The checkers start moves in the order the game screen has always listed them, as PDN square pairs.
constexpr int checkersStartMoves[7][2] = {{9, 13}, {9, 14}, {10, 14}, {10, 15}, {11, 15}, {11, 16}, {12, 16}};

constexpr std::int32_t checkersMoveLimitPlies = 80;
// A position cannot occur a third time before this many reversible plies.
constexpr std::int32_t checkersRepetitionPlies = 7;
constexpr std::size_t checkersFenBufferBytes = 300;
constexpr std::size_t checkersMoveBufferBytes = 100;

// The texts go into Fairy's command lines: a line break would smuggle in a command of its own,
// and a blank inside a move id would turn one move into two.
bool fitsOnCommandLine(std::string_view text)
{
    return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

void fillCheckersBoard(PositionState& state, const CheckersPosition& position)
{
    for (int square = 0; square < 32; ++square) {
        const std::uint32_t bit = 1u << square;
        const bool king = (position.kings & bit) != 0;
        char piece = '.';
        if (position.pieces[0] & bit) {
            piece = king ? 'K' : 'P';
        } else if (position.pieces[1] & bit) {
            piece = king ? 'k' : 'p';
        }
        state.board[static_cast<std::size_t>(checkersSquareToCell(square))] = piece;
    }
}

PositionState fairyPositionState(EngineContext& context, const EngineRequest& request)
{
    const bool shogi = request.kind == static_cast<std::int32_t>(GameKind::Shogi);
    requireValid(shogi || request.kind == static_cast<std::int32_t>(GameKind::Chess));
    requireValid(fitsOnCommandLine(request.startText));
    requireValid(std::all_of(request.moves.begin(), request.moves.end(), [](const std::string& id) { return isMoveWord(id); }));

    EngineProcess& fairy = context.fairy;
    startEngineProcess(fairy, fairyProgram);
    if (context.fairyVariant != request.kind) {
        sendEngineLine(fairy, std::string("setoption name UCI_Variant value ") + (shogi ? "shogi" : "chess"));
        context.fairyVariant = request.kind;
    }
    if (!request.startText.empty()) {
        sendEngineLine(fairy, "validate " + request.startText);
        requireValid(readEngineReply(fairy, "valid ") == "valid 1");
    }
    sendEngineLine(fairy, positionCommand(request));
    sendEngineLine(fairy, "state");
    return parseStateReply(request, readEngineReply(fairy, "state "));
}

} // namespace

bool isMoveWord(std::string_view id)
{
    return !id.empty() && fitsOnCommandLine(id) && id.find(' ') == std::string_view::npos;
}

PositionState queryPositionState(EngineContext& context, const EngineRequest& request)
{
    if (request.kind == static_cast<std::int32_t>(GameKind::Checkers)) return checkersPositionState(context, request);
    return fairyPositionState(context, request);
}

std::string positionCommand(const EngineRequest& request)
{
    std::string command = "position ";
    command += request.startText.empty() ? "startpos" : "fen " + request.startText;
    command += " moves";
    for (const std::string& id : request.moves) {
        command.push_back(' ');
        command += id;
    }
    return command;
}

PositionState checkersPositionState(EngineContext& context, const EngineRequest& request)
{
    initCheckersTables();
    context.history.clear();
    context.reversiblePlies = 0;
    CheckersPosition& position = context.checkersPosition;
    if (request.startText.empty()) {
        checkersInitialPosition(position);
    } else {
        requireValid(checkersParseFen(position, request.startText));
    }
    for (const std::string& text : request.moves) {
        CheckersMove move;
        requireValid(checkersParseMove(position, text, move));
        context.history.push_back(position.hash);
        const bool irreversible = checkersMakeMove(position, move);
        context.reversiblePlies = irreversible ? 0 : context.reversiblePlies + 1;
    }

    PositionState state;
    state.sideToMove = position.sideToMove;
    char fen[checkersFenBufferBytes];
    checkersWriteFen(position, fen, sizeof fen);
    state.positionText = fen;
    fillCheckersBoard(state, position);

    CheckersMove moves[checkersMaxMoves];
    CapturePath paths[checkersMaxMoves];
    const int count = checkersGenerateMoves(position, moves, paths);
    for (int i = 0; i < count; ++i) {
        char text[checkersMoveBufferBytes];
        checkersMoveText(moves[i], &paths[i], text, sizeof text);
        LegalMove legal;
        legal.id = text;
        legal.notation = text;
        legal.from = checkersSquareToCell(moves[i].from);
        legal.to = checkersSquareToCell(moves[i].to);
        for (int step = 0; step < paths[i].count; ++step) legal.path.push_back(checkersSquareToCell(paths[i].squares[step]));
        state.legalMoves.push_back(std::move(legal));
    }

    if (count == 0) {
        state.result = state.sideToMove == 0 ? GameResult::SecondWins : GameResult::FirstWins;
    } else if (context.reversiblePlies >= checkersMoveLimitPlies) {
        state.claimable = 1;
        state.claimCode = endCheckersMoveLimit;
    } else if (context.reversiblePlies >= checkersRepetitionPlies) {
        for (int i = 0; i < count; ++i) {
            CheckersPosition next = position;
            checkersMakeMove(next, moves[i]);
            if (std::count(context.history.begin(), context.history.end(), next.hash) >= 2) {
                state.claimable = 1;
                state.claimCode = endCheckersRepetition;
                state.claimMove = state.legalMoves[static_cast<std::size_t>(i)].id;
                break;
            }
        }
    }
    return state;
}

PositionState initialGameState(GameKind kind)
{
    EngineRequest request;
    request.kind = static_cast<std::int32_t>(kind);
    if (kind == GameKind::Chess) return parseStateReply(request, chessStartReply);
    if (kind == GameKind::Shogi) return parseStateReply(request, shogiStartReply);

    PositionState state;
    for (int square = 0; square < 12; ++square) state.board[static_cast<std::size_t>(checkersSquareToCell(square))] = 'P';
    for (int square = 20; square < 32; ++square) state.board[static_cast<std::size_t>(checkersSquareToCell(square))] = 'p';
    for (const auto& [from, to] : checkersStartMoves) {
        LegalMove move;
        move.id = std::to_string(from) + "-" + std::to_string(to);
        move.notation = move.id;
        move.from = checkersSquareToCell(from - 1);
        move.to = checkersSquareToCell(to - 1);
        move.path = {move.to};
        state.legalMoves.push_back(std::move(move));
    }
    return state;
}

std::int32_t findMoveIndex(const PositionState& state, std::string_view id)
{
    for (std::size_t i = 0; i < state.legalMoves.size(); ++i) {
        if (state.legalMoves[i].id == id) return static_cast<std::int32_t>(i);
    }
    return -1;
}
