// The Link TLS channel: how long a connection takes to be ready (in memory, and over loopback
// TCP with the connect), and how fast frames travel once it is. One thread drives both ends,
// so the figures are the CPU cost of host and client together.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/support/link_channels.h"

namespace {

struct Fixture {
    ChannelPair pair;
    LoopbackSockets sockets;

    Fixture()
    {
        if (!prepareCredentials(pair) || !openListener(sockets)) std::abort();
        resetChannels(pair);
    }
    ~Fixture()
    {
        resetChannels(pair);
        closeConnection(sockets);
        platform::closeSocket(sockets.listener);
    }
};

void TlsHandshakeInMemory(benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state) {
        resetChannels(fixture.pair);
        if (!handshakeInMemory(fixture.pair.client, fixture.pair.server)) state.SkipWithError("handshake failed");
    }
}
BENCHMARK(TlsHandshakeInMemory)->Unit(benchmark::kMicrosecond);

void TlsConnectAndHandshakeLoopback(benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state) {
        resetChannels(fixture.pair);
        if (!connectLoopback(fixture.sockets) || !handshakeOverLoopback(fixture.pair, fixture.sockets))
            state.SkipWithError("connection failed");
        closeConnection(fixture.sockets);
    }
}
BENCHMARK(TlsConnectAndHandshakeLoopback)->Unit(benchmark::kMicrosecond);

// Frames of the given payload size from client to host over loopback, 4 MiB an iteration.
void TlsBulkLoopback(benchmark::State& state)
{
    Fixture fixture;
    ChannelPair& pair = fixture.pair;
    if (!connectLoopback(fixture.sockets) || !handshakeOverLoopback(pair, fixture.sockets)) {
        state.SkipWithError("connection failed");
        return;
    }
    const std::string frame = framePayload(std::string(static_cast<std::size_t>(state.range(0)), 'm'));
    const std::size_t framesPerIteration = (std::size_t{4} << 20) / frame.size() + 1;
    for (auto _ : state) {
        if (!sendFramesOverLoopback(pair, fixture.sockets, frame, framesPerIteration)) {
            state.SkipWithError("channel failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * framesPerIteration * frame.size()));
}
BENCHMARK(TlsBulkLoopback)->Arg(64)->Arg(1024)->Arg(16384)->Arg(65536)->Unit(benchmark::kMillisecond);

} // namespace
