// The real program, started with SDL's dummy video and audio drivers: it opens its window, starts
// its engine, and ends cleanly on a quit; a broken install ends it at once with exit code 2. On a
// virtual X display that goes away under it, it ends as well, engines and all.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "platform/files.h"
#include "platform/process_basics.h"
#include "tests/support/scratch_folder.h"

namespace {
namespace fs = std::filesystem;

// Only a hang reaches it.
constexpr int exitLimitMs = 60000;
// The program ends within a second of losing its display; only a hang, or a machine far too
// busy, takes this long.
constexpr int displayLossLimitMs = 10000;

const std::vector<std::pair<std::string, std::string>> dummyDrivers = {
    {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};

// The program folder copied, less the named file; the engines stay links to the real ones.
fs::path copyProgramFolder(const fs::path& into, const std::string& leaveOut)
{
    for (const auto& entry : fs::directory_iterator(TOVRIN_PROGRAM_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name == leaveOut) continue;
        if (name == "Fairy" || name == "Stockfish") {
            fs::create_symlink(fs::canonical(entry.path()), into / name);
        } else {
            fs::copy(entry.path(), into / name);
        }
    }
    return into / "tovrin";
}

constexpr const char* xvfbPath = "/usr/bin/Xvfb";

// Starts a virtual X server on a display number it picks itself (free, whatever else runs on
// the machine); the number, or an empty text when the server did not come up.
std::string startVirtualDisplay(platform::ChildProcess& server)
{
    platform::startChild(server, xvfbPath, {"-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"});
    // Its warnings share the pipe; the number comes alone on its line once the server listens.
    std::string output;
    for (int reads = 0; reads < 600; ++reads) {
        for (std::size_t start = 0, end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = output.substr(start, end - start);
            if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) return line;
        }
        if (platform::readFromChild(server, output, 100) == platform::ChildOutput::Closed) break;
    }
    return {};
}

// Waits until the program has started a child (its engine); the bound only guards a hang.
std::vector<int> waitForChildren(int pid)
{
    for (int tries = 0; tries < 600; ++tries) {
        std::vector<int> children = platform::childProcessIdsOf(pid);
        if (!children.empty()) return children;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
}
// An engine the program could not reap before it ended is killed by the kernel as its parent
// dies; it is gone once it no longer runs (an unreaped zombie holds no resources). The bound only
// guards a hang.
bool engineEnds(int pid)
{
    for (int tries = 0; tries < 200; ++tries) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        if (!std::getline(stat, text)) return true;
        const std::size_t close = text.rfind(')');
        if (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z') return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
} // namespace

TEST(ProgramLifecycle, QuitEndsEveryThreadAndEngineWithExitZero)
{
    const int pid = platform::startProgram(fs::path(TOVRIN_PROGRAM_DIR) / "tovrin", dummyDrivers);
    ASSERT_GT(pid, 0);
    // The greeting game starts the chess engine once the window exists.
    const std::vector<int> engines = waitForChildren(pid);
    ASSERT_FALSE(engines.empty()) << "the program started no engine";
    platform::askProcessToEnd(pid);
    // An unjoined thread would abort the program, a leak or a fault would change the code.
    EXPECT_EQ(platform::waitForExitCode(pid, exitLimitMs), 0);
    for (const int engine : engines) EXPECT_FALSE(platform::processExists(engine)) << "engine " << engine << " left";
}

// The settings file is the user's to break: bytes that are no settings, a folder or a pipe in its
// place; the program starts on its defaults all the same and ends cleanly.
TEST(ProgramLifecycle, ABrokenSettingsFileNeverStopsTheStartUp)
{
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> breakages = {
        {"bytes",
         [](const fs::path& file) {
             static constexpr char junk[] = "tovrin-settings 1\nkey 99 \xff\0\x01"; // a NUL inside
             std::ofstream(file, std::ios::binary) << std::string(junk, sizeof junk - 1);
         }},
        {"a folder", [](const fs::path& file) { fs::create_directories(file); }},
        {"a pipe", [](const fs::path& file) { ASSERT_TRUE(platform::makeFifo(file)); }},
    };
    for (const auto& [what, breakFile] : breakages) {
        SCOPED_TRACE(what);
        ScratchFolder home;
        fs::create_directories(home / "tovrin");
        breakFile(home / "tovrin" / "Tovrin-settings.txt");
        auto environment = dummyDrivers;
        environment.emplace_back("XDG_DATA_HOME", home.path.string());
        const int pid = platform::startProgram(fs::path(TOVRIN_PROGRAM_DIR) / "tovrin", environment);
        ASSERT_GT(pid, 0);
        ASSERT_FALSE(waitForChildren(pid).empty()) << "the program started no engine";
        platform::askProcessToEnd(pid);
        EXPECT_EQ(platform::waitForExitCode(pid, exitLimitMs), 0);
    }
}

TEST(ProgramLifecycle, MissingFilesEndTheStartUpWithExitTwo)
{
    for (const std::string missing : {"Tovrin.png", "Translations.txt", "nnue.bin"}) {
        SCOPED_TRACE(missing);
        ScratchFolder folder;
        const fs::path program = copyProgramFolder(folder.path, missing);
        const int pid = platform::startProgram(program, dummyDrivers);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(platform::waitForExitCode(pid, exitLimitMs), 2);
    }
}

TEST(ProgramLifecycle, AWindowPictureThatIsNoImageEndsTheStartUp)
{
    ScratchFolder folder;
    const fs::path program = copyProgramFolder(folder.path, "Tovrin.png");
    { std::ofstream(folder.path / "Tovrin.png") << "not a picture"; }
    const int pid = platform::startProgram(program, dummyDrivers);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(platform::waitForExitCode(pid, exitLimitMs), 2);
}

TEST(ProgramLifecycle, LosingItsXvfbDisplayEndsTheProgramAndItsEngines)
{
    if (!fs::exists(xvfbPath)) GTEST_SKIP() << "no Xvfb on this machine";
    platform::ChildProcess server;
    const std::string display = startVirtualDisplay(server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    const int pid = platform::startProgram(fs::path(TOVRIN_PROGRAM_DIR) / "tovrin", {{"DISPLAY", ":" + display},
                                                                                    {"SDL_VIDEODRIVER", "x11"},
                                                                                    {"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_GT(pid, 0);
    // The engine starts once the window is up on the display.
    const std::vector<int> engines = waitForChildren(pid);
    ASSERT_FALSE(engines.empty()) << "the program started no engine";

    platform::stopChild(server); // the X server dies: every connection to it breaks
    // It used to hang for good in its exit handlers. A lost display is a failure: not exit code 0.
    const int exitCode = platform::waitForExitCode(pid, displayLossLimitMs);
    EXPECT_NE(exitCode, -1) << "still running";
    EXPECT_NE(exitCode, 0);
    for (const int engine : engines) EXPECT_TRUE(engineEnds(engine)) << "engine " << engine << " left";
}
