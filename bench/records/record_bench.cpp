// Writing and reading a 300-move shogi game as KIF (UTF-8 and Shift_JIS) and CSA. The game is
// built once through the rules service (our Fairy), with drops, captures and promotions.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "records/csa_record.h"
#include "records/kif_record.h"
#include "records/shogi_record_file.h"
#include "tests/support/shogi_tree.h"

namespace {

constexpr int gamePlies = 300;

// Moves spread over each legal list; a move that would end the game gives way to the next one.
void buildGame()
{
    static bool built = false;
    if (built) return;
    built = true;
    std::filesystem::current_path(TOVRIN_PROGRAM_DIR);
    auto context = std::make_unique<EngineContext>();
    startShogiTree(*context, "");
    std::int32_t node = 0;
    for (int ply = 0; ply < gamePlies; ++ply) {
        const std::vector<LegalMove> moves = moveTree[static_cast<std::size_t>(node)].position.legalMoves;
        std::int32_t next = -1;
        for (std::size_t tries = 0; tries < moves.size() && next < 0; ++tries) {
            const std::size_t pick = (static_cast<std::size_t>(ply) * 7 + tries) % moves.size();
            next = addShogiMove(*context, node, moves[pick].id);
            if (moveTree[static_cast<std::size_t>(next)].position.result != GameResult::Running) next = -1;
        }
        if (next < 0) break;
        node = next;
    }
    currentNode = node;
}

void recordBench(benchmark::State& state, std::string (*write)())
{
    buildGame();
    for (auto _ : state) benchmark::DoNotOptimize(write());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(moveTree.size() - 1));
    state.counters["moves"] = static_cast<double>(moveTree.size() - 1);
}

void readBench(benchmark::State& state, bool (*read)(std::string_view, std::string&, std::vector<std::string>&),
               const std::string& text)
{
    std::string root;
    std::vector<std::string> moves;
    for (auto _ : state) {
        if (!read(text, root, moves)) state.SkipWithError("the record did not read");
        benchmark::DoNotOptimize(moves.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(moves.size()));
}

std::string shiftJisKif()
{
    return shogiRecordBytes("game.kif");
}

void BM_WriteKif(benchmark::State& state)
{
    recordBench(state, writeKif);
}

void BM_WriteKifShiftJis(benchmark::State& state)
{
    recordBench(state, shiftJisKif);
}

void BM_WriteCsa(benchmark::State& state)
{
    recordBench(state, writeCsa);
}

void BM_ReadKif(benchmark::State& state)
{
    buildGame();
    readBench(state, readKif, writeKif());
}

void BM_ReadKifShiftJis(benchmark::State& state)
{
    buildGame();
    const std::string bytes = shiftJisKif();
    std::string root;
    std::vector<std::string> moves;
    for (auto _ : state) {
        if (!readKif(decodeKifBytes(bytes), root, moves)) state.SkipWithError("the record did not read");
        benchmark::DoNotOptimize(moves.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(moves.size()));
}

void BM_ReadCsa(benchmark::State& state)
{
    buildGame();
    readBench(state, readCsa, writeCsa());
}

} // namespace

BENCHMARK(BM_WriteKif);
BENCHMARK(BM_WriteKifShiftJis);
BENCHMARK(BM_WriteCsa);
BENCHMARK(BM_ReadKif);
BENCHMARK(BM_ReadKifShiftJis);
BENCHMARK(BM_ReadCsa);
