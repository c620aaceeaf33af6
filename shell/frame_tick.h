// The frame-tick thread: paces animation frames at 60 a second while something moves, and keeps
// at most one tick message queued.
#pragma once

#include <atomic>
#include <cstdint>

extern std::atomic<std::uint8_t> frameTickStop;

void frameTickLoop();
