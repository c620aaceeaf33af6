// The engine replies the program reads: Fairy's "state" line, and a UCI search's "info ... pv"
// lines with its "bestmove", read for full-strength play, analysis and the weak levels. The first
// byte picks the game and the kind of request; the rest are the engine's output lines. A reply is
// either refused with an exception or read into cells on the board and moves of the position.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine_play/engine_play.h"
#include "core/rules_service.h"
#include "core/engine_play/weak_levels.h"

namespace {

void checkState(const PositionState& state)
{
    if (state.board.size() != boardCells || (state.sideToMove != 0 && state.sideToMove != 1)) std::abort();
    for (const LegalMove& move : state.legalMoves) {
        if (move.id.size() < 4 || move.to < 0 || move.to >= 81 || move.from < 0 || move.from > 87) std::abort();
    }
    if (!state.claimMove.empty() && findMoveIndex(state, state.claimMove) < 0) std::abort();
}

void checkResult(const EngineResult& result, const EngineRequest& request)
{
    if (!request.analysis) return;
    const std::size_t lines = result.lineTexts.size();
    if (result.lineMoves.size() != lines || result.lineScores.size() != lines || result.lineReplies.size() != lines)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::uint8_t flags = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    EngineRequest request;
    request.kind = static_cast<std::int32_t>((flags & 1) ? GameKind::Shogi : GameKind::Chess);
    request.analysis = (flags >> 1) & 1;
    request.enginePlays = (flags >> 2) & 1;
    request.weakLevel = (flags >> 3) & 3;
    request.lines = 1 + ((flags >> 5) & 7);
    request.seed = 1 + flags;
    if (flags & 0x80) request.searchMoves = {"e2e4"};

    PositionState state = initialGameState(static_cast<GameKind>(request.kind));
    std::string bestMove;
    std::vector<std::string> pvLines;
    std::size_t start = 0;
    while (start < input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        std::string line(input.substr(start, end - start));
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // As the engine reader sorts the lines: the awaited one by its prefix, " pv " lines kept.
        if (line.starts_with("state ")) {
            try {
                state = parseStateReply(request, line);
                checkState(state);
            } catch (const std::exception&) {
            }
        } else if (line.starts_with("bestmove ")) {
            bestMove = line;
        } else if (line.size() > 3 && line.find(" pv ") != std::string::npos) {
            pvLines.push_back(line);
        }
    }

    if (!bestMove.empty()) {
        try {
            EngineResult result = readSearchReply(request, state, bestMove, pvLines);
            checkResult(result, request);
            finishEngineResult(result, request, state);
        } catch (const std::exception&) {
        }
    }
    const std::vector<WeakCandidate> candidates = readWeakCandidates(pvLines);
    for (const double weight : weakCandidateWeights(candidates, weakTemperature(GameKind::Chess, request.weakLevel))) {
        if (!(weight >= 0 && weight <= 1)) std::abort();
    }
    if (!state.legalMoves.empty() && findMoveIndex(state, pickWeakMove(request, state, candidates)) < 0) std::abort();
    return 0;
}
