#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/text_util.h"
#include "tests/support/scratch_folder.h"

namespace {
// The folder in double quotes, as one word of a shell command.
std::string quoted(const std::filesystem::path& folder)
{
    std::string word = "\"";
    word += folder.string();
    word += '"';
    return word;
}

int runTool(const std::string& arguments)
{
    const std::string command = std::string("\"") + TOVRIN_TOOLS_DIR + "/make-checkers-data\" " + arguments + " 2>/dev/null";
    return std::system(command.c_str());
}
} // namespace

TEST(MakeCheckersDataTool, WritesBothFilesAtTheirSizesTheSameEveryTime)
{
    ScratchFolder folder;
    ASSERT_EQ(runTool(quoted(folder.path)), 0);
    const std::string egdb = readWholeFile(folder / "egdb.bin");
    const std::string nnue = readWholeFile(folder / "nnue.bin");
    EXPECT_EQ(egdb.size(), 1666357u);
    EXPECT_EQ(nnue.size(), 618684u);
    EXPECT_EQ(egdb.substr(0, 4), "XQEG");
    EXPECT_EQ(nnue.substr(0, 4), "XQNN");
    // The build's copies in the program folder come from the same tool.
    EXPECT_TRUE(egdb == readWholeFile(std::filesystem::path(TOVRIN_PROGRAM_DIR) / "egdb.bin"));
    EXPECT_TRUE(nnue == readWholeFile(std::filesystem::path(TOVRIN_PROGRAM_DIR) / "nnue.bin"));
}

TEST(MakeCheckersDataTool, FailsWithoutAFolderToWriteTo)
{
    ScratchFolder folder;
    EXPECT_NE(runTool(""), 0);
    EXPECT_NE(runTool(quoted(folder / "missing")), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "missing" / "egdb.bin"));
}
