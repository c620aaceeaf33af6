// The real program, started with SDL's dummy video and audio drivers: it opens its window, starts
// its engine, and ends cleanly on a quit; a broken install ends it at once with exit code 2.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/process_basics.h"
#include "tests/support/scratch_folder.h"

namespace {
namespace fs = std::filesystem;

// Only a hang reaches it.
constexpr int exitLimitMs = 60000;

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
