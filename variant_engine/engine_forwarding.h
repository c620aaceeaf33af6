// Play and analysis are forwarded to Debian's fairy-stockfish: started on the first search, fed
// through its own pipes, and its output relayed line by line by a reader thread so that Fairy keeps
// answering its own commands while a search runs.
#pragma once

#include "platform/child_process.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

constexpr const char* forwardedEnginePath = "/usr/games/fairy-stockfish";

struct ForwardedEngine {
    platform::ChildProcess child;
    std::thread reader;
    std::atomic<bool> stopReading{false};
    std::atomic<bool> outputEnded{false}; // the engine closed its output: it has gone
    // A search was sent and its "bestmove" has not come yet. Should the engine die meanwhile, the
    // reader answers for it, so that nobody waits for a move that will never come.
    std::atomic<bool> searching{false};
    // Writes whole lines (each with its line feed) to Fairy's output; called from the reader thread.
    std::function<void(std::string_view)> relay;
};

inline bool engineRunning(const ForwardedEngine& engine) { return engine.child.pid > 0; }

// Starts the engine and completes the UCI handshake, whose output is not relayed. False when the
// engine cannot be started or does not answer; nothing is left running then.
bool startForwardedEngine(ForwardedEngine& engine, const std::string& program = forwardedEnginePath);

// Sends one line; false when the engine has gone.
bool sendToEngine(ForwardedEngine& engine, std::string_view line);

// Ends the engine and its reader thread; safe when nothing runs.
void stopForwardedEngine(ForwardedEngine& engine);
