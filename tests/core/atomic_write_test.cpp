#include "core/text_util.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/process_basics.h"
#include "tests/support/scratch_folder.h"

namespace {
namespace fs = std::filesystem;

const std::string leaseSuffix = ".tovrin-lease";
const std::string tempInfix = ".tovrin-tmp-";

// Kills the helper process however the test ends.
struct ChildProcess {
    int pid = -1;
    ~ChildProcess() { platform::killAndReap(pid); }
};

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

std::vector<std::string> tempFilesOf(const fs::path& target)
{
    std::vector<std::string> temps;
    const std::string prefix = target.filename().string() + tempInfix;
    for (const std::string& name : namesIn(target.parent_path())) {
        if (name.rfind(prefix, 0) == 0) temps.push_back(name);
    }
    return temps;
}

bool waitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 20000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(WriteFileAtomically, ReplacesContentAndLeavesNothingBeside)
{
    ScratchFolder folder;
    const fs::path target = folder / "game.pgn";
    const std::string binary("1. e4 *\0\xFF", 9);
    ASSERT_TRUE(writeFileAtomically(target, binary, false));
    EXPECT_EQ(readWholeFile(target), binary);
    ASSERT_TRUE(writeFileAtomically(target, "", false));
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"game.pgn"});
}

TEST(WriteFileAtomically, RefusesWhileAnotherHolderHasTheLease)
{
    ScratchFolder folder;
    const fs::path target = folder / "cup.ttour";
    ASSERT_TRUE(writeFileAtomically(target, "before", false));

    platform::FileLease other;
    ASSERT_TRUE(platform::takeLease(target.string() + leaseSuffix, other));
    EXPECT_FALSE(writeFileAtomically(target, "during", false));
    EXPECT_EQ(readWholeFile(target), "before");
    EXPECT_TRUE(tempFilesOf(target).empty());
    EXPECT_TRUE(fs::exists(target.string() + leaseSuffix)); // the holder's lease is left alone

    platform::releaseLease(other);
    EXPECT_TRUE(writeFileAtomically(target, "after", false));
    EXPECT_EQ(readWholeFile(target), "after");
}

TEST(WriteFileAtomically, LeaseOfAnotherProcessBlocksUntilItDies)
{
    ScratchFolder folder;
    const fs::path target = folder / "cup.ttour";
    const fs::path ready = folder / "ready";
    ASSERT_TRUE(writeFileAtomically(target, "before", false));

    ChildProcess child;
    child.pid = platform::forkAndRun([&] {
        platform::FileLease lease;
        if (!platform::takeLease(target.string() + leaseSuffix, lease)) return;
        std::ofstream(ready) << "held";
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    });
    ASSERT_GT(child.pid, 0);
    ASSERT_TRUE(waitFor([&] { return fs::exists(ready); }));

    EXPECT_FALSE(writeFileAtomically(target, "during", false));
    EXPECT_EQ(readWholeFile(target), "before");

    // Its death leaves the lease file behind, unlocked; the next writer takes it over.
    platform::killAndReap(child.pid);
    child.pid = -1;
    ASSERT_TRUE(fs::exists(target.string() + leaseSuffix));
    EXPECT_TRUE(writeFileAtomically(target, "after", false));
    EXPECT_EQ(readWholeFile(target), "after");
    EXPECT_FALSE(fs::exists(target.string() + leaseSuffix));
}

TEST(WriteFileAtomically, HeldLeaseIsNeitherCreatedNorTouched)
{
    ScratchFolder folder;
    const fs::path target = folder / "Tovrin-settings.txt";
    const fs::path leasePath = target.string() + leaseSuffix;

    ASSERT_TRUE(writeFileAtomically(target, "one", true));
    EXPECT_FALSE(fs::exists(leasePath));

    // The caller's own lease stays in place and stays locked.
    platform::FileLease own;
    ASSERT_TRUE(platform::takeLease(leasePath, own));
    ASSERT_TRUE(writeFileAtomically(target, "two", true));
    EXPECT_EQ(readWholeFile(target), "two");
    platform::FileLease probe;
    EXPECT_FALSE(platform::takeLease(leasePath, probe));
    platform::releaseLease(own);
}

TEST(WriteFileAtomically, StaleLeaseFileIsTakenOver)
{
    ScratchFolder folder;
    const fs::path target = folder / "game.tsession";
    std::ofstream(target.string() + leaseSuffix) << "";
    ASSERT_TRUE(writeFileAtomically(target, "saved", false));
    EXPECT_EQ(readWholeFile(target), "saved");
    EXPECT_FALSE(fs::exists(target.string() + leaseSuffix));
}

TEST(WriteFileAtomically, FailureLeavesTargetAndNoTemporaryFile)
{
    ScratchFolder folder;

    // The target is a folder: the temporary file is written, the rename fails.
    const fs::path folderTarget = folder / "export.html";
    fs::create_directory(folderTarget);
    EXPECT_FALSE(writeFileAtomically(folderTarget, "<html>", false));
    EXPECT_TRUE(fs::is_directory(folderTarget));
    EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"export.html"});

    EXPECT_FALSE(writeFileAtomically(folder / "missing" / "x.pgn", "x", false));
}

// No temporary file can be made beside the target: refused, whoever runs the test (a read-only
// folder would not bind root), and nothing is left behind.
TEST(WriteFileAtomically, RefusesWhereNoFileCanBeMadeAndLeavesNothing)
{
    ScratchFolder folder;
    const fs::path notAFolder = folder / "game.pgn";
    ASSERT_TRUE(writeFileAtomically(notAFolder, "kept", false));
    for (const bool leaseHeld : {false, true}) {
        SCOPED_TRACE(leaseHeld);
        EXPECT_FALSE(writeFileAtomically(notAFolder / "inside.pgn", "new", leaseHeld));
        EXPECT_EQ(readWholeFile(notAFolder), "kept");
        EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"game.pgn"});
    }
}

TEST(WriteFileAtomically, ThreadsWritingOneTargetNeverMixContents)
{
    ScratchFolder folder;
    const fs::path target = folder / "shared.txt";
    auto contentOf = [](int thread) { return std::string(200'000, static_cast<char>('a' + thread)); };

    std::vector<std::thread> writers;
    std::vector<int> saved(4, 0);
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) saved[t] += writeFileAtomically(target, contentOf(t), false) ? 1 : 0;
        });
    }
    for (auto& w : writers) w.join();

    int total = 0;
    for (int s : saved) total += s;
    EXPECT_GT(total, 0);
    const std::string final = readWholeFile(target);
    ASSERT_EQ(final.size(), 200'000u);
    EXPECT_EQ(final, contentOf(final[0] - 'a'));
    EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"shared.txt"});
}

// A save of some megabytes, recognisable as a whole: its first and last lines name it, and the
// bytes between follow from the round. The filler is made once, so the writer spends its time writing.
const std::string& fillerOf(int round)
{
    static std::string filler;
    static int fillerRound = -1;
    if (fillerRound != round) {
        filler.clear();
        std::uint32_t x = static_cast<std::uint32_t>(round) * 2654435761u | 1u;
        for (int i = 0; i < (3 << 20); ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            filler.push_back(static_cast<char>(x));
        }
        fillerRound = round;
    }
    return filler;
}

std::string bigContent(int round, int generation)
{
    const std::string name = "round " + std::to_string(round) + " save " + std::to_string(generation) + "\n";
    return name + fillerOf(round) + name;
}

bool isOneWholeSave(const std::string& content, int round)
{
    const std::string head = "round " + std::to_string(round) + " save ";
    if (content.rfind(head, 0) != 0) return false;
    const int generation = std::atoi(content.c_str() + head.size());
    return generation > 0 && content == bigContent(round, generation);
}

TEST(WriteFileAtomically, KilledWriterNeverLeavesAPartialTarget)
{
    ScratchFolder folder;
    const fs::path target = folder / "cup.ttour";
    std::string expected = "before the first round";
    ASSERT_TRUE(writeFileAtomically(target, expected, false));

    for (int round = 1; round <= 6; ++round) {
        fillerOf(round); // made before the fork, so the helper starts writing at once
        ChildProcess child;
        child.pid = platform::forkAndRun([&] {
            for (int generation = 1;; ++generation) writeFileAtomically(target, bigContent(round, generation), false);
        });
        ASSERT_GT(child.pid, 0);
        // Let it finish at least one save, then kill it at a moment that differs from round to round.
        ASSERT_TRUE(waitFor([&] { return readWholeFile(target) != expected; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 7 % 25));
        const int pid = child.pid;
        platform::killAndReap(child.pid);
        child.pid = -1;

        const std::string content = readWholeFile(target);
        EXPECT_TRUE(isOneWholeSave(content, round)) << "round " << round << ": " << content.size() << " bytes";

        // At most the one save in progress left its temporary file, named after the dead writer.
        const std::string deadPrefix = target.filename().string() + tempInfix + std::to_string(pid) + "-";
        int fromThisRound = 0;
        for (const std::string& name : tempFilesOf(target)) {
            if (name.rfind(deadPrefix, 0) == 0) ++fromThisRound;
        }
        EXPECT_LE(fromThisRound, 1) << "round " << round;

        // The next save here takes over whatever lease the dead writer held and succeeds.
        expected = "saved after round " + std::to_string(round);
        ASSERT_TRUE(writeFileAtomically(target, expected, false)) << "round " << round;
        EXPECT_EQ(readWholeFile(target), expected);
        EXPECT_FALSE(fs::exists(target.string() + leaseSuffix));
    }
}
} // namespace
