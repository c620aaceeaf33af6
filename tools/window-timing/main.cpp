// Starts the program on the current X screen and measures its window from outside, each run paired
// with a bare SDL window (bare-window, beside this tool) measured the same way just before it, so
// that both see the same load.
//   window-timing first-frame [--runs N] PROGRAM
//       time from start to the first painted frame: each run, the median and the spread of N
//       (default 5), and the program's time as a multiple of the bare window's
//   window-timing idle-cpu [--seconds S] [--runs N] PROGRAM
//       CPU use of the idle game screen over S seconds (default 10) as a share of one core, beside
//       the idle bare window's, in N runs (default 5)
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
#include "platform/program_folder.h"
#include "platform/window/screen_probe.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr const char* usage =
    "window-timing first-frame [--runs N] PROGRAM | idle-cpu [--seconds S] [--runs N] PROGRAM";
constexpr const char* bareWindowName = "bare-window";
constexpr int probeOffsets[][2] = {{0, 0}, {-40, -40}, {40, -40}, {-40, 40}, {40, 40}};
constexpr int probeCount = 5;
constexpr auto pollStep = std::chrono::milliseconds(1);
constexpr auto frameLimit = std::chrono::seconds(20);
// The greeting, the first engine job and Fairy's start settle before the idle measurement.
constexpr auto idleSettle = std::chrono::seconds(3);
constexpr int exitLimitMs = 5000;

struct Options {
    std::string mode;
    int runs = 5;
    int seconds = 10;
    std::filesystem::path program;
    std::filesystem::path bareWindow;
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
    int next = 2;
    while (next + 1 < argc && std::string_view(argv[next]).starts_with("--")) {
        const std::string_view option = argv[next];
        if (option == "--runs") {
            options.runs = readNumber(argv[next + 1], 1, 1000);
        } else {
            requireValid(option == "--seconds" && options.mode == "idle-cpu");
            options.seconds = readNumber(argv[next + 1], 1, 1000);
        }
        next += 2;
    }
    requireValid(next + 1 == argc);
    options.program = argv[next];
    if (std::filesystem::is_directory(options.program)) options.program /= "tovrin";
    requireValid(std::filesystem::is_regular_file(options.program));
    options.bareWindow = platform::executableFolder() / bareWindowName;
    requireValid(std::filesystem::is_regular_file(options.bareWindow));
    return options;
}

struct Probe {
    platform::ScreenProbe* screen = nullptr;
    int points[probeCount][2] = {};
    std::uint32_t before[probeCount] = {};
    // The screen's own colours, before any window was started.
    std::uint32_t background[probeCount] = {};
};

void recordBefore(Probe& probe)
{
    for (int i = 0; i < probeCount; ++i) {
        if (!platform::readScreenPixel(probe.screen, probe.points[i][0], probe.points[i][1], probe.before[i]))
            throw std::runtime_error("screen unreadable");
    }
}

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
    recordBefore(probe);
    std::copy(std::begin(probe.before), std::end(probe.before), std::begin(probe.background));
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
void waitForCleanScreen(Probe& probe)
{
    const Clock::time_point started = Clock::now();
    for (;;) {
        bool clean = true;
        for (int i = 0; i < probeCount && clean; ++i) {
            std::uint32_t rgb = 0;
            clean = platform::readScreenPixel(probe.screen, probe.points[i][0], probe.points[i][1], rgb) &&
                    rgb == probe.background[i];
        }
        if (clean || Clock::now() - started > frameLimit) return;
        std::this_thread::sleep_for(pollStep);
    }
}

// Each value, then the median and the lowest and highest.
struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
};

Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    return {median, values.front(), values.back()};
}

void firstFrames(Probe& probe, const Options& options)
{
    std::vector<double> programTimes;
    std::vector<double> bareTimes;
    std::vector<double> ratios;
    for (int run = 0; run < options.runs; ++run) {
        int pid = -1;
        waitForCleanScreen(probe);
        bareTimes.push_back(startAndWaitForFrame(probe, options.bareWindow, pid));
        endProgram(pid);
        waitForCleanScreen(probe);
        programTimes.push_back(startAndWaitForFrame(probe, options.program, pid));
        endProgram(pid);
        ratios.push_back(programTimes.back() / bareTimes.back());
        std::printf("run %d: first painted frame after %.1f ms, bare window %.1f ms, %.2fx\n", run + 1,
                    programTimes.back(), bareTimes.back(), ratios.back());
        std::fflush(stdout);
    }
    const Spread program = spreadOf(programTimes);
    const Spread bare = spreadOf(bareTimes);
    const Spread ratio = spreadOf(ratios);
    std::printf("median of %d: %.1f ms (%.1f-%.1f), bare window %.1f ms (%.1f-%.1f), %.2fx (%.2f-%.2f)\n",
                options.runs, program.median, program.low, program.high, bare.median, bare.low, bare.high,
                ratio.median, ratio.low, ratio.high);
}

// CPU use of the program's idle window over the measuring time, as a share of one core.
double idleShare(Probe& probe, const std::filesystem::path& program, int seconds)
{
    int pid = -1;
    startAndWaitForFrame(probe, program, pid);
    std::this_thread::sleep_for(idleSettle);
    const std::int64_t cpuBefore = platform::processCpuMicros(pid);
    const Clock::time_point wallBefore = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const std::int64_t cpuAfter = platform::processCpuMicros(pid);
    const double wallMicros = std::chrono::duration<double, std::micro>(Clock::now() - wallBefore).count();
    endProgram(pid);
    if (cpuBefore < 0 || cpuAfter < 0) throw std::runtime_error("CPU time unreadable");
    return 100.0 * static_cast<double>(cpuAfter - cpuBefore) / wallMicros;
}

void idleCpu(Probe& probe, const Options& options)
{
    std::vector<double> programShares;
    std::vector<double> bareShares;
    for (int run = 0; run < options.runs; ++run) {
        waitForCleanScreen(probe);
        bareShares.push_back(idleShare(probe, options.bareWindow, options.seconds));
        waitForCleanScreen(probe);
        programShares.push_back(idleShare(probe, options.program, options.seconds));
        std::printf("run %d: idle game screen %.1f%% of one core over %d s, bare window %.1f%%\n", run + 1,
                    programShares.back(), options.seconds, bareShares.back());
        std::fflush(stdout);
    }
    const Spread program = spreadOf(programShares);
    const Spread bare = spreadOf(bareShares);
    std::printf("median of %d: %.1f%% of one core (%.1f-%.1f), bare window %.1f%% (%.1f-%.1f)\n", options.runs,
                program.median, program.low, program.high, bare.median, bare.low, bare.high);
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
