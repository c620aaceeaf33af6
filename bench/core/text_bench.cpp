// Throughput of the text foundations on text like the program's own: translation tables
// in many scripts, split on '|'.
#include <benchmark/benchmark.h>

#include <string>

#include "core/text_util.h"

namespace {
// One entry per script the program shows, joined the way the translation tables are.
std::string mixedScriptTable()
{
    const char* const entries[] = {
        "New game", "新对局", "新對局", "新しい対局", "새 게임", "Bagong laro", "Новая игра",
        "Neues Spiel", "नया खेल", "Nueva partida", "Nouvelle partie", "Novo jogo", "Permainan baru",
        "♔ ♕ ♖ ♗ ♘ ♙", "王手 🀄 𝄞",
    };
    std::string table;
    while (table.size() < 64 * 1024) {
        for (const char* e : entries) {
            table += e;
            table += '|';
        }
    }
    return table;
}

void Utf8ToWide(benchmark::State& state)
{
    const std::string text = mixedScriptTable();
    for (auto _ : state) benchmark::DoNotOptimize(utf8ToWide(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(Utf8ToWide);

void ToUtf8(benchmark::State& state)
{
    const std::string text = mixedScriptTable();
    const std::u16string wide = utf8ToWide(text);
    for (auto _ : state) benchmark::DoNotOptimize(toUtf8(wide));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(ToUtf8);

void SplitString(benchmark::State& state)
{
    const std::string text = mixedScriptTable();
    for (auto _ : state) benchmark::DoNotOptimize(splitString(text, '|'));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(SplitString);
} // namespace
