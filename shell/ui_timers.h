// The main window's two timers, scheduled by the UI loop itself: each fires at most once per pass,
// however late, so they never pile up.
#pragma once

#include <cstdint>

inline constexpr int animationTimer = 1; // every 24 ms
inline constexpr int pollTimer = 2;      // every 100 ms
inline constexpr std::uint64_t animationTimerMs = 24;
inline constexpr std::uint64_t pollTimerMs = 100;

struct UiTimers {
    std::uint64_t nextAnimation = 0;
    std::uint64_t nextPoll = 0;
};

void startUiTimers(UiTimers& timers, std::uint64_t now);
// The id of a timer that is due (animation first), rescheduled; 0 when none is due.
int takeDueTimer(UiTimers& timers, std::uint64_t now);
// Milliseconds until the next timer is due, at least 1. Without animation work the loop sleeps
// through the animation timer's ticks to the poll timer's (a tick it wakes for late still runs).
int timerWaitMs(const UiTimers& timers, std::uint64_t now, bool animationWork = true);
