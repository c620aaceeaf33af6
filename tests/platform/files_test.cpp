#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/scratch_folder.h"

namespace {
namespace fs = std::filesystem;

void writePlain(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(ReadRegularFile, TellsAnEmptyFileFromAMissingOne)
{
    ScratchFolder folder;
    const std::string bytes("\0\xFF\r\nend", 7);
    writePlain(folder / "data.bin", bytes);
    writePlain(folder / "empty", "");

    EXPECT_EQ(platform::readRegularFile(folder / "data.bin"), bytes);
    EXPECT_EQ(platform::readRegularFile(folder / "empty"), std::string());
    EXPECT_EQ(platform::readRegularFile(folder / "missing"), std::nullopt);
}

TEST(FileLease, OnlyOneHolderAtATime)
{
    ScratchFolder folder;
    const fs::path leasePath = folder / "t.lease";
    platform::FileLease first, second;
    ASSERT_TRUE(platform::takeLease(leasePath, first));
    // A second open file description in the same process is a second holder.
    EXPECT_FALSE(platform::takeLease(leasePath, second));
    EXPECT_EQ(second.fd, -1);

    platform::releaseLease(first);
    EXPECT_FALSE(fs::exists(leasePath));
    EXPECT_EQ(first.fd, -1);
    platform::releaseLease(first); // a second release does nothing

    ASSERT_TRUE(platform::takeLease(leasePath, second));
    platform::releaseLease(second);
}

TEST(FileLease, StaleLeaseFileIsTakenOver)
{
    ScratchFolder folder;
    const fs::path leasePath = folder / "t.lease";
    writePlain(leasePath, "left by a crash");
    platform::FileLease lease;
    ASSERT_TRUE(platform::takeLease(leasePath, lease));
    platform::releaseLease(lease);
    EXPECT_FALSE(fs::exists(leasePath));
}

TEST(FileLease, RefusesWhatItCannotHold)
{
    ScratchFolder folder;
    platform::FileLease lease;
    EXPECT_FALSE(platform::takeLease(folder / "no-such-folder" / "t.lease", lease));

    fs::create_directory(folder / "a-folder");
    EXPECT_FALSE(platform::takeLease(folder / "a-folder", lease));

    // A planted link must not lead the lease (and its removal) to another file.
    writePlain(folder / "victim", "keep me");
    fs::create_symlink(folder / "victim", folder / "linked.lease");
    EXPECT_FALSE(platform::takeLease(folder / "linked.lease", lease));
    EXPECT_EQ(platform::readRegularFile(folder / "victim"), "keep me");
    EXPECT_EQ(lease.fd, -1);
}

TEST(ReplaceFileDurably, ReplacesAndCleansUp)
{
    ScratchFolder folder;
    const fs::path target = folder / "target";
    const fs::path temp = folder / "target.tmp";
    writePlain(target, "old");

    ASSERT_TRUE(platform::replaceFileDurably(target, temp, "new"));
    EXPECT_EQ(platform::readRegularFile(target), "new");
    EXPECT_FALSE(fs::exists(temp));

    // A temporary name that is taken is not ours to overwrite or remove.
    writePlain(temp, "someone else's");
    EXPECT_FALSE(platform::replaceFileDurably(target, temp, "newer"));
    EXPECT_EQ(platform::readRegularFile(target), "new");
    EXPECT_EQ(platform::readRegularFile(temp), "someone else's");
    fs::remove(temp);

    // The rename fails onto a folder: the temporary file goes, the folder stays.
    fs::create_directory(folder / "dir");
    EXPECT_FALSE(platform::replaceFileDurably(folder / "dir", temp, "bytes"));
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_TRUE(fs::is_directory(folder / "dir"));
}
} // namespace
