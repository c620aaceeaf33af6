#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/text_util.h"
#include "tests/support/scratch_folder.h"

namespace {
// The path in double quotes, as one word of a shell command.
std::string quoted(const std::filesystem::path& path)
{
    std::string word = "\"";
    word += path.string();
    word += '"';
    return word;
}

int runTool(const std::string& arguments)
{
    const std::string command = std::string("\"") + TOVRIN_TOOLS_DIR + "/make-checkers-data\" " + arguments + " 2>/dev/null";
    return std::system(command.c_str());
}

std::filesystem::path committedData(const char* name)
{
    return std::filesystem::path(TOVRIN_SOURCE_DIR) / "data" / name;
}
} // namespace

TEST(MakeCheckersDataTool, WritesTheMaterialNetworkAtItsSize)
{
    ScratchFolder folder;
    ASSERT_EQ(runTool("nnue-material " + quoted(folder / "nnue.bin")), 0);
    const std::string nnue = readWholeFile(folder / "nnue.bin");
    EXPECT_EQ(nnue.size(), 618684u);
    EXPECT_EQ(nnue.substr(0, 4), "XQNN");
}

TEST(MakeCheckersDataTool, ListsTheCommittedDatabase)
{
    ScratchFolder folder;
    const std::filesystem::path out = folder / "list.txt";
    ASSERT_EQ(runTool("list " + quoted(committedData("egdb.bin")) + " > " + quoted(out)), 0);
    const std::string text = readWholeFile(out);
    // One line per table and the totals, which add up to the file's exact size.
    EXPECT_NE(text.find("0m1k v 0m1k"), std::string::npos) << text;
    EXPECT_NE(text.find("0m3k v 0m2k         5  packed"), std::string::npos) << text;
    EXPECT_NE(text.find(" in all"), std::string::npos) << text;
    EXPECT_NE(text.find("1666357 in all"), std::string::npos) << text;
    // The build's copy in the program folder is the committed file.
    EXPECT_TRUE(readWholeFile(committedData("egdb.bin")) ==
                readWholeFile(std::filesystem::path(TOVRIN_PROGRAM_DIR) / "egdb.bin"));
}

TEST(MakeCheckersDataTool, RefusesBadArgumentsAndFiles)
{
    ScratchFolder folder;
    writeFileAtomically(folder / "junk.bin", "XQEG not a database", true);
    const struct {
        std::string arguments;
        int status;
    } cases[] = {
        {"", 2},
        {"solve", 2},
        {"nnue-material", 2},
        {"list", 2},
        {"list " + quoted(folder / "junk.bin"), 1},
        {"list " + quoted(folder / "missing.bin"), 1},
        {"egdb " + quoted(folder / "out.bin") + " --block-size 12", 2},
        {"verify --samples x", 2},
        {"nnue-material " + quoted(folder / "missing" / "nnue.bin"), 1},
    };
    for (const auto& c : cases) {
        const int status = runTool(c.arguments);
        ASSERT_TRUE(WIFEXITED(status)) << c.arguments;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.arguments;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "out.bin"));
}
