// The Link client taking what a host sent: a quarter mebibyte of frames a round ("NOTE x" with a
// body of the given size), as a host can send them, through the real TLS channel in memory; the
// UI takes the events after each round.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/support/link_client_rounds.h"

namespace {

void ClientRoundOfSmallFrames(benchmark::State& state)
{
    ChannelPair pair;
    LinkClient client;
    ClientConnection connection;
    if (!openClientRounds(pair, client, connection)) std::abort();
    tlsEncrypt(pair.server, framePayload("WELCOME 0 7 " + std::string(32, 'a')));

    const std::string frame = framePayload("NOTE x\n" + std::string(static_cast<std::size_t>(state.range(0)), 'n'));
    std::string frames;
    while (frames.size() + frame.size() <= plainPauseBytes) frames += frame;
    for (auto _ : state) {
        tlsEncrypt(pair.server, frames);
        shuttle(pair.server, connection.tls);
        runClientRound(client, connection, false);
        connection.tls.cipherOut.clear();
        takeLinkEvents();
        if (connection.tls.failed || !connection.tls.plainIn.empty()) state.SkipWithError("the round failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frames.size()));
    closeClientRounds(pair, connection);
}
BENCHMARK(ClientRoundOfSmallFrames)->Arg(0)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace
