#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/text_util.h"
#include "tests/support/scratch_folder.h"

namespace {
int runTool(const std::string& arguments)
{
    const std::string command = std::string("\"") + TOVRIN_TOOLS_DIR + "/make-checkers-data\" " + arguments + " 2>/dev/null";
    return std::system(command.c_str());
}
} // namespace

TEST(MakeCheckersDataTool, WritesBothFilesAtTheirSizesTheSameEveryTime)
{
    ScratchFolder folder;
    ASSERT_EQ(runTool("\"" + folder.path.string() + "\""), 0);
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
    EXPECT_NE(runTool("\"" + (folder / "missing").string() + "\""), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "missing" / "egdb.bin"));
}
