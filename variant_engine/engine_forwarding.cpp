#include "variant_engine/engine_forwarding.h"

#include "variant_engine/child_lines.h"

#include <stdexcept>

namespace {

constexpr int handshakeMs = 10000;
// How long the reader waits for output before looking at its stop flag again.
constexpr int readerWakeMs = 25;
constexpr std::string_view noMoveLine = "bestmove (none)\n";

bool holdsBestMove(std::string_view lines)
{
    return lines.starts_with("bestmove") || lines.find("\nbestmove") != std::string_view::npos;
}

void relayLoop(ForwardedEngine& engine, std::string pending)
{
    for (;;) {
        const std::size_t end = pending.rfind('\n');
        if (end != std::string::npos) {
            // All whole lines in one write; the unfinished rest waits for its line feed.
            const std::string_view lines = std::string_view(pending).substr(0, end + 1);
            if (holdsBestMove(lines)) engine.searching = false;
            engine.relay(lines);
            pending.erase(0, end + 1);
        }
        if (engine.stopReading) return;
        if (platform::readFromChild(engine.child, pending, readerWakeMs) == platform::ChildOutput::Closed) {
            engine.outputEnded = true;
            if (!engine.stopReading && engine.searching.exchange(false)) engine.relay(noMoveLine);
            return;
        }
    }
}

} // namespace

bool startForwardedEngine(ForwardedEngine& engine, const std::string& program)
{
    stopForwardedEngine(engine);
    try {
        platform::startChild(engine.child, program);
        platform::writeLineToChild(engine.child, "uci");
        ChildLineReader handshake;
        std::string line;
        if (!readChildLineWithPrefix(engine.child, handshake, "uciok", line, handshakeMs)) {
            throw std::runtime_error("timeout");
        }
        engine.stopReading = false;
        engine.outputEnded = false;
        engine.reader = std::thread(relayLoop, std::ref(engine), std::move(handshake.pending));
        return true;
    } catch (const std::exception&) {
        platform::stopChild(engine.child);
        return false;
    }
}

bool sendToEngine(ForwardedEngine& engine, std::string_view line)
{
    if (!engineRunning(engine)) return false;
    try {
        platform::writeLineToChild(engine.child, line);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void stopForwardedEngine(ForwardedEngine& engine)
{
    engine.stopReading = true;
    // The killed engine's output ends, so the reader returns without waiting for its next look.
    platform::killChild(engine.child);
    if (engine.reader.joinable()) engine.reader.join();
    platform::stopChild(engine.child);
    engine.outputEnded = false;
    engine.searching = false;
}
