// The external engine programs: one child process per EngineProcess, talking UCI lines over
// pipes, with a reader thread that drains its output so the engine never blocks on a full pipe.
// An EngineContext bundles the two programs with the built-in checkers engine's state; each
// thread that needs engines owns one context and never shares it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/checkers_board.h"
#include "platform/child_process.h"

// Both programs live in the program folder, which is the current folder.
inline const std::filesystem::path fairyProgram = "./Fairy";
inline const std::filesystem::path stockfishProgram = "./Stockfish";

// Every wait for an answer ends this long after it began, however much other output arrives.
inline constexpr std::uint64_t engineReplyTimeoutMs = 6000;

struct EngineProcess {
    platform::ChildProcess child; // child.pid > 0 while the program runs (alive or dead)
    std::string lineBuffer;       // received but not yet taken as lines; owner thread only
    std::thread readerThread;
    std::mutex outputLock;        // guards readerBuffer and endOfOutput
    std::condition_variable outputReady;
    std::string readerBuffer;     // handed over by the reader thread
    bool endOfOutput = false;
    bool readerQuit = false;      // under outputLock: the owner is stopping the process

    EngineProcess() = default;
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;
    ~EngineProcess();
};

struct EngineContext {
    EngineProcess fairy;
    EngineProcess stockfish;
    // The checkers engine's data; filled only in the engine worker's context.
    std::vector<std::uint8_t> nnueWeights;
    std::vector<std::int32_t> egdbCache;
    std::vector<std::uint8_t> ttBuffer;
    std::string egdbBytes;
    std::string nnueBytes;
    // The checkers game replayed by the last rules query.
    CheckersPosition checkersPosition;
    std::vector<std::uint64_t> history; // hashes of the positions before the current one
    std::int32_t reversiblePlies = 0;
    std::int32_t fairyVariant = -1;     // variant last selected in Fairy: -1 none, else the GameKind
    // Set by the checkers engine while it points into the buffers above; the context runs it as
    // it ends, so nothing is left pointing into freed memory. A pointer rather than a call, as the
    // engine lies above core.
    void (*detachCheckersEngine)(const EngineContext&) = nullptr;

    EngineContext() = default;
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;
    ~EngineContext();
};

inline bool engineRunning(const EngineProcess& process)
{
    return process.child.pid > 0;
}

// Starts the program and completes the UCI handshake; returns at once when it runs already.
// Throws "validation" when it cannot be started, and the handshake's failures. After a failure
// the owner calls stopEngineProcess before starting again.
void startEngineProcess(EngineProcess& process, const std::filesystem::path& program);

// Writes the text and a line feed; "validation" unless every byte is written.
void sendEngineLine(EngineProcess& process, std::string_view text);

// The first whole output line that begins with prefix (an empty prefix takes any line), without
// its carriage return. Other lines are dropped, except that lines containing " pv " are kept in
// pvLines when one is given; while collecting them "stop" is sent once when this thread's job
// goes stale. Throws "timeout" after engineReplyTimeoutMs, "engine closed" when the output ends.
std::string readEngineReply(EngineProcess& process, std::string_view prefix,
                            std::vector<std::string>* pvLines = nullptr);

// Ends the program and releases everything; the record can be started again. Safe on a record
// that never started or whose start failed halfway.
void stopEngineProcess(EngineProcess& process);

// Body of the reader thread.
void engineReaderLoop(EngineProcess& process);

// Stops both programs, Stockfish first.
void stopEngines(EngineContext& context);
