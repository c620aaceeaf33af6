// Starts the program on the current X screen and measures its window from outside.
//   window-timing first-frame [--runs N] PROGRAM    time from start to the first painted frame,
//                                                   each run and the median
//   window-timing idle-cpu [--seconds S] PROGRAM    CPU use of the idle game screen over S seconds,
//                                                   as a share of one core
// A frame counts as painted when every probe point near the screen's centre (where the centred
// window shows the board) has left both its colour before the start and black.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/text_util.h"
#include "platform/process_basics.h"
#include "platform/window/screen_probe.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr const char* usage = "window-timing first-frame [--runs N] PROGRAM | idle-cpu [--seconds S] PROGRAM";
constexpr int probeOffsets[][2] = {{0, 0}, {-40, -40}, {40, -40}, {-40, 40}, {40, 40}};
constexpr int probeCount = 5;
constexpr auto pollStep = std::chrono::milliseconds(1);
constexpr auto frameLimit = std::chrono::seconds(20);
// The greeting, the first engine job and Fairy's start settle before the idle measurement.
constexpr auto idleSettle = std::chrono::seconds(3);
constexpr int exitLimitMs = 5000;

struct Options {
    std::string mode;
    int count = 0; // runs or seconds
    std::filesystem::path program;
};

int readNumber(std::string_view text, int low, int high)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    requireValid(error == std::errc{} && end == text.data() + text.size() && value >= low && value <= high);
    return value;
}

Options readOptions(int argc, char** argv)
{
    requireValid(argc >= 3);
    Options options;
    options.mode = argv[1];
    requireValid(options.mode == "first-frame" || options.mode == "idle-cpu");
    const std::string_view countOption = options.mode == "first-frame" ? "--runs" : "--seconds";
    options.count = options.mode == "first-frame" ? 5 : 10;
    int next = 2;
    if (argv[next] == countOption) {
        requireValid(next + 2 < argc);
        options.count = readNumber(argv[next + 1], 1, 1000);
        next += 2;
    }
    requireValid(next + 1 == argc);
    options.program = argv[next];
    if (std::filesystem::is_directory(options.program)) options.program /= "tovrin";
    requireValid(std::filesystem::is_regular_file(options.program));
    return options;
}

struct Probe {
    platform::ScreenProbe* screen = nullptr;
    int points[probeCount][2] = {};
    std::uint32_t before[probeCount] = {};
};

void openProbe(Probe& probe)
{
    probe.screen = platform::openScreenProbe();
    int width = 0;
    int height = 0;
    if (!probe.screen || !platform::screenProbeSize(probe.screen, width, height))
        throw std::runtime_error("no X display");
    for (int i = 0; i < probeCount; ++i) {
        probe.points[i][0] = width / 2 + probeOffsets[i][0];
        probe.points[i][1] = height / 2 + probeOffsets[i][1];
    }
}

void recordBefore(Probe& probe)
{
    for (int i = 0; i < probeCount; ++i) {
        if (!platform::readScreenPixel(probe.screen, probe.points[i][0], probe.points[i][1], probe.before[i]))
            throw std::runtime_error("screen unreadable");
    }
}

bool painted(const Probe& probe)
{
    for (int i = 0; i < probeCount; ++i) {
        std::uint32_t rgb = 0;
        if (!platform::readScreenPixel(probe.screen, probe.points[i][0], probe.points[i][1], rgb)) return false;
        if (rgb == 0 || rgb == probe.before[i]) return false;
    }
    return true;
}

// Starts the program and waits for its first frame: the milliseconds it took, and its process id.
double startAndWaitForFrame(Probe& probe, const std::filesystem::path& program, int& pid)
{
    recordBefore(probe);
    const Clock::time_point started = Clock::now();
    pid = platform::startProgram(program, {});
    if (pid < 0) throw std::runtime_error("cannot start the program");
    while (!painted(probe)) {
        if (Clock::now() - started > frameLimit || !platform::processExists(pid)) {
            platform::killAndReap(pid);
            throw std::runtime_error("no frame appeared");
        }
        std::this_thread::sleep_for(pollStep);
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

void endProgram(int pid)
{
    platform::askProcessToEnd(pid);
    platform::waitForExitCode(pid, exitLimitMs);
}

// The screen must show its own background again before the next start.
void waitForCleanScreen(Probe& probe, const std::uint32_t (&before)[probeCount])
{
    const Clock::time_point started = Clock::now();
    for (;;) {
        bool clean = true;
        for (int i = 0; i < probeCount && clean; ++i) {
            std::uint32_t rgb = 0;
            clean = platform::readScreenPixel(probe.screen, probe.points[i][0], probe.points[i][1], rgb) &&
                    rgb == before[i];
        }
        if (clean || Clock::now() - started > frameLimit) return;
        std::this_thread::sleep_for(pollStep);
    }
}

void firstFrames(Probe& probe, const Options& options)
{
    std::vector<double> times;
    recordBefore(probe);
    std::uint32_t background[probeCount];
    std::copy(std::begin(probe.before), std::end(probe.before), background);
    for (int run = 0; run < options.count; ++run) {
        waitForCleanScreen(probe, background);
        int pid = -1;
        times.push_back(startAndWaitForFrame(probe, options.program, pid));
        std::printf("run %d: first painted frame after %.1f ms\n", run + 1, times.back());
        std::fflush(stdout);
        endProgram(pid);
    }
    std::sort(times.begin(), times.end());
    std::printf("median of %d: %.1f ms\n", options.count, times[times.size() / 2]);
}

void idleCpu(Probe& probe, const Options& options)
{
    int pid = -1;
    startAndWaitForFrame(probe, options.program, pid);
    std::this_thread::sleep_for(idleSettle);
    const std::int64_t cpuBefore = platform::processCpuMicros(pid);
    const Clock::time_point wallBefore = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(options.count));
    const std::int64_t cpuAfter = platform::processCpuMicros(pid);
    const double wallMicros = std::chrono::duration<double, std::micro>(Clock::now() - wallBefore).count();
    endProgram(pid);
    if (cpuBefore < 0 || cpuAfter < 0) throw std::runtime_error("CPU time unreadable");
    const double cpuMs = static_cast<double>(cpuAfter - cpuBefore) / 1000.0;
    std::printf("idle game screen: %.0f ms CPU in %.1f s, %.1f%% of one core\n", cpuMs, wallMicros / 1e6,
                100.0 * static_cast<double>(cpuAfter - cpuBefore) / wallMicros);
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    try {
        options = readOptions(argc, argv);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "window-timing: %s\nusage: %s\n", failure.what(), usage);
        return 2;
    }
    Probe probe;
    try {
        openProbe(probe);
        if (options.mode == "first-frame") {
            firstFrames(probe, options);
        } else {
            idleCpu(probe, options);
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "window-timing: %s\n", failure.what());
        platform::closeScreenProbe(probe.screen);
        return 1;
    }
    platform::closeScreenProbe(probe.screen);
    return 0;
}
