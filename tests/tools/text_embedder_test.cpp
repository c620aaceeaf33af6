// Runs the text-table generator on spoilt copies of the English source: every malformed
// source must stop the build with the file, the line and the problem, and write nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/text_util.h"

namespace {

namespace fs = std::filesystem;

struct EmbedRun {
    int status = 0;
    std::string errors;
    bool wroteOutput = false;
    std::string output;
};

class TextEmbedder : public ::testing::Test {
protected:
    void SetUp() override
    {
        english = readWholeFile(fs::path(TOVRIN_SOURCE_DIR) / "core" / "texts" / "en.txt");
        ASSERT_FALSE(english.empty());
    }
    void TearDown() override
    {
        for (const fs::path& folder : folders) fs::remove_all(folder);
    }

    // files: (language code, contents)
    EmbedRun run(const std::vector<std::pair<std::string, std::string>>& files)
    {
        const fs::path folder = fs::temp_directory_path() /
                                ("tovrin-embed-" + std::to_string(nowMicros()) + "-" + std::to_string(folders.size()));
        fs::create_directories(folder);
        folders.push_back(folder);
        for (const auto& [code, contents] : files) {
            std::ofstream(folder / (code + ".txt"), std::ios::binary) << contents;
        }
        const fs::path output = folder / "texts.cpp";
        const fs::path embedder = fs::path(TOVRIN_TOOLS_DIR) / "embed-texts";
        std::string command;
        for (const fs::path& word : {embedder, folder, output}) command += '"' + word.native() + "\" ";
        command += "2> \"" + (folder / "errors").native() + '"';
        EmbedRun result;
        result.status = std::system(command.c_str());
        result.errors = readWholeFile(folder / "errors");
        result.wroteOutput = fs::exists(output);
        result.output = readWholeFile(output);
        return result;
    }

    std::string spoilt(const std::string& find, const std::string& replacement) const
    {
        std::string text = english;
        const std::size_t at = text.find(find);
        EXPECT_NE(at, std::string::npos) << find;
        if (at != std::string::npos) text.replace(at, find.size(), replacement);
        return text;
    }

    // 1-based line of the first occurrence of what.
    int lineOf(const std::string& what) const
    {
        return 1 + static_cast<int>(std::count(english.begin(), english.begin() + english.find(what), '\n'));
    }

    std::string english;
    std::vector<fs::path> folders;
};

TEST_F(TextEmbedder, WellFormedSourcesBecomeTheJoinedTables)
{
    const EmbedRun result = run({{"en", english}, {"de", english}});
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_NE(result.output.find("\"English|\""), std::string::npos);
    EXPECT_NE(result.output.find("\"More settings  ▾\""), std::string::npos);
    // A language still missing only warns: its tables stay empty and the start-up check rejects them.
    EXPECT_NE(result.errors.find("ja.txt is missing"), std::string::npos) << result.errors;
    EXPECT_EQ(result.errors.find("de.txt"), std::string::npos) << result.errors;
}

TEST_F(TextEmbedder, MalformedSourcesStopTheBuildAtTheirLine)
{
    const std::string lastLine = "drop 6\tYour king is in check. This drop does not protect it.\n";
    const struct {
        const char* find;
        std::string replacement;
        const char* problem;
    } cases[] = {
        {"ui 5\t", "ui 6\t", "missing number: expected 'ui 5', found 'ui 6'"},
        {"ui 7\t", "ui 6\t", "repeated number: expected 'ui 7', found 'ui 6'"},
        {"misc 0\t", "drop 0\t", "tables out of order: expected 'misc 0', found 'drop 0'"},
        {"ui 3\t", "ui 03\t", "bad text number '03'"},
        {"ui 3\t", "uu 3\t", "unknown table 'uu'"},
        {"ui 3\t", "ui 3 ", "expected '<table> <number><TAB><text>'"},
        {"game 3\tCHECKMATE", "game 3\tCHECK|MATE", "'|' in the text"},
        {"game 3\tCHECKMATE", "game 3\tCHECK\tMATE", "TAB in the text"},
        {"game 3\tCHECKMATE", "game 3\t", "empty text"},
        {"ui 1\tChess\n", "ui 1\tChess\r\n", "carriage return"},
        {"ui 1\tChess", "ui 1\tCh\xFFss", "not valid UTF-8"},
        {"ui 1\tChess", "ui 1\tCh\xED\xA0\x80ss", "not valid UTF-8"},
    };
    for (const auto& c : cases) {
        const EmbedRun result = run({{"en", spoilt(c.find, c.replacement)}});
        const std::string where = "en.txt:" + std::to_string(lineOf(c.find)) + ": " + c.problem;
        EXPECT_NE(result.status, 0) << c.problem;
        EXPECT_NE(result.errors.find(where), std::string::npos) << where << "\n" << result.errors;
        EXPECT_FALSE(result.wroteOutput) << c.problem;
    }

    const struct {
        const char* what;
        std::string text;
        const char* problem;
    } wholeFiles[] = {
        {"byte order mark", "\xEF\xBB\xBF" + english, "en.txt:1: byte order mark"},
        {"last entry missing", spoilt(lastLine, ""), "file ends before 'drop 6'"},
        {"entry after the last", english + "drop 7\tMore\n", "'drop 7' after the last table entry"},
    };
    for (const auto& c : wholeFiles) {
        const EmbedRun result = run({{"en", c.text}});
        EXPECT_NE(result.status, 0) << c.what;
        EXPECT_NE(result.errors.find(c.problem), std::string::npos) << c.what << "\n" << result.errors;
        EXPECT_FALSE(result.wroteOutput) << c.what;
    }
}

TEST_F(TextEmbedder, TranslationsMayNotAddBlanksAroundATextOrLeaveOutEnglish)
{
    const EmbedRun leading = run({{"en", english}, {"fr", spoilt("ui 1\tChess", "ui 1\t Chess")}});
    EXPECT_NE(leading.status, 0);
    EXPECT_NE(leading.errors.find("fr.txt:" + std::to_string(lineOf("ui 1\t")) + ": leading blank"),
              std::string::npos)
        << leading.errors;

    const EmbedRun trailing = run({{"en", english}, {"fr", spoilt("ui 1\tChess", "ui 1\tChess ")}});
    EXPECT_NE(trailing.errors.find("trailing blank"), std::string::npos) << trailing.errors;

    const EmbedRun noEnglish = run({{"fr", english}});
    EXPECT_NE(noEnglish.status, 0);
    EXPECT_NE(noEnglish.errors.find("en.txt is missing"), std::string::npos) << noEnglish.errors;
}

} // namespace
