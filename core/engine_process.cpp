#include "core/engine_process.h"

#include <chrono>
#include <functional>
#include <stdexcept>

#include "core/engine_jobs.h"
#include "core/text_util.h"

namespace {

// The reader also looks up this often, so that stopping never waits on an output pipe that
// some stray process still holds open.
constexpr int readerPollMs = 250;
// While a search runs the owner wakes this often to notice that its job went stale.
constexpr std::uint64_t staleCheckMs = 20;

bool takeLine(std::string& buffer, std::string& line)
{
    const std::size_t end = buffer.find('\n');
    if (end == std::string::npos) return false;
    line.assign(buffer, 0, end);
    buffer.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

} // namespace

EngineProcess::~EngineProcess()
{
    stopEngineProcess(*this);
}

EngineContext::~EngineContext()
{
    stopEngines(*this);
    if (detachCheckersEngine) detachCheckersEngine(*this);
}

void engineReaderLoop(EngineProcess& process)
{
    // The owner closes the pipe only after joining this thread.
    platform::ChildProcess pipe;
    pipe.outputFd = process.child.outputFd;
    std::string chunk;
    for (;;) {
        chunk.clear();
        const platform::ChildOutput got = platform::readFromChild(pipe, chunk, readerPollMs);
        std::lock_guard<std::mutex> hold(process.outputLock);
        if (got == platform::ChildOutput::Closed || process.readerQuit) break;
        if (got == platform::ChildOutput::Data) {
            process.readerBuffer.append(chunk);
            process.outputReady.notify_all();
        }
    }
    std::lock_guard<std::mutex> hold(process.outputLock);
    process.endOfOutput = true;
    process.outputReady.notify_all();
}

void startEngineProcess(EngineProcess& process, const std::filesystem::path& program)
{
    if (engineRunning(process)) return;
    platform::startChild(process.child, program);
    {
        std::lock_guard<std::mutex> hold(process.outputLock);
        process.endOfOutput = false;
        process.readerQuit = false;
        process.readerBuffer.clear();
    }
    process.lineBuffer.clear();
    process.readerThread = std::thread(engineReaderLoop, std::ref(process));
    sendEngineLine(process, "uci");
    readEngineReply(process, "uciok");
    sendEngineLine(process, "setoption name Hash value 16");
}

void sendEngineLine(EngineProcess& process, std::string_view text)
{
    platform::writeLineToChild(process.child, text);
}

std::string readEngineReply(EngineProcess& process, std::string_view prefix, std::vector<std::string>* pvLines)
{
    const std::uint64_t deadline = tickCount() + engineReplyTimeoutMs;
    bool stopSent = false;
    std::string line;
    while (tickCount() < deadline) {
        if (pvLines && !stopSent && jobIsStale()) {
            sendEngineLine(process, "stop");
            stopSent = true;
        }
        if (takeLine(process.lineBuffer, line)) {
            if (line.starts_with(prefix)) return line;
            if (pvLines && line.size() > 3 && line.find(" pv ") != std::string::npos) pvLines->push_back(line);
            continue;
        }
        std::unique_lock<std::mutex> hold(process.outputLock);
        if (process.readerBuffer.empty() && !process.endOfOutput) {
            const std::uint64_t now = tickCount();
            if (now >= deadline) break;
            std::uint64_t waitMs = deadline - now;
            if (pvLines && !stopSent && waitMs > staleCheckMs) waitMs = staleCheckMs;
            process.outputReady.wait_for(hold, std::chrono::milliseconds(waitMs));
        }
        if (!process.readerBuffer.empty()) {
            process.lineBuffer.append(process.readerBuffer);
            process.readerBuffer.clear();
        } else if (process.endOfOutput) {
            throw std::runtime_error("engine closed");
        }
    }
    throw std::runtime_error("timeout");
}

void stopEngineProcess(EngineProcess& process)
{
    // The whole process group dies at once; the engine gets no "quit" and no grace period.
    platform::killChild(process.child);
    if (process.readerThread.joinable()) {
        {
            std::lock_guard<std::mutex> hold(process.outputLock);
            process.readerQuit = true;
        }
        process.readerThread.join();
    }
    platform::stopChild(process.child);
    process.lineBuffer.clear();
    std::lock_guard<std::mutex> hold(process.outputLock);
    process.readerBuffer.clear();
    process.endOfOutput = false;
    process.readerQuit = false;
}

void stopEngines(EngineContext& context)
{
    stopEngineProcess(context.stockfish);
    stopEngineProcess(context.fairy);
}
