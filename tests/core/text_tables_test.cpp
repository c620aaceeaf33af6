#include "core/text_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ranges>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/dialogue_files.h"
#include "core/text_util.h"
#include "tests/support/scratch_folder.h"

namespace {

const std::array<std::string, languageCount> languageCodes = {
    "en", "zh-Hans", "zh-Hant", "ja", "ko", "tl", "ru", "de", "hi", "es", "fr", "pt", "id"};

const std::array<std::string, languageCount> languageNames = {
    "English", "简体中文", "繁體中文", "日本語", "한국어", "Tagalog", "Русский",
    "Deutsch", "हिन्दी", "Español", "Français", "Português", "Indonesia"};

enum class Table { Ui, Game, Practice, Tournament, Misc, Drop };

struct TableShape {
    Table table;
    const char* name;
    int count;
};

const TableShape tableShapes[] = {
    {Table::Ui, "ui", uiTextCount},
    {Table::Game, "game", gameTextCount},
    {Table::Practice, "practice", practiceTextCount},
    {Table::Tournament, "tournament", tournamentTextCount},
    {Table::Misc, "misc", miscTextCount},
    {Table::Drop, "drop", dropHintWordCount},
};

// Keeps empty pieces, unlike the loaders, so an empty entry shows up as itself.
std::vector<std::string> allPieces(std::string_view joined)
{
    std::vector<std::string> pieces;
    for (auto piece : std::views::split(joined, '|')) pieces.emplace_back(piece.begin(), piece.end());
    return pieces;
}

// The built-in entries of one table in one language, as written in the sources.
std::vector<std::string> builtInEntries(Table table, int language)
{
    const auto l = static_cast<std::size_t>(language);
    switch (table) {
    case Table::Ui: return allPieces(builtInTextSources.ui[l]);
    case Table::Game: return allPieces(builtInTextSources.game[l]);
    case Table::Practice: return allPieces(builtInTextSources.practice[l]);
    case Table::Tournament: return allPieces(builtInTextSources.tournament[l]);
    case Table::Misc: {
        std::vector<std::string> column;
        for (const auto& row : builtInTextSources.misc) column.emplace_back(row[l]);
        return column;
    }
    case Table::Drop: return {dropHintWords[l].begin(), dropHintWords[l].end()};
    }
    return {};
}

std::set<std::string> placeholders(const std::string& text)
{
    static const std::regex token(R"(\{[^{}]*\})");
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator(); ++it) {
        found.insert(it->str());
    }
    return found;
}

// Symbols the screens rely on (menu arrows, legend marks, half points) stay in every translation.
std::vector<std::string> missingSymbols(const std::string& english, const std::string& translated)
{
    static const char* const symbols[] = {"·", "▾", "▴", "✓", "★", "↑", "×", "○", "●", "½"};
    const auto count = [](const std::string& text, const std::string& symbol) {
        std::size_t n = 0;
        for (std::size_t at = text.find(symbol); at != std::string::npos; at = text.find(symbol, at + 1)) ++n;
        return n;
    };
    std::vector<std::string> missing;
    for (const char* symbol : symbols) {
        if (count(translated, symbol) < count(english, symbol)) missing.emplace_back(symbol);
    }
    return missing;
}

class BuiltInTexts : public ::testing::TestWithParam<int> {};

TEST_P(BuiltInTexts, EveryTableHasItsEntriesWithTheEnglishPlaceholders)
{
    const int language = GetParam();
    for (const TableShape& shape : tableShapes) {
        SCOPED_TRACE(shape.name);
        const std::vector<std::string> entries = builtInEntries(shape.table, language);
        const std::vector<std::string> english = builtInEntries(shape.table, 0);
        ASSERT_EQ(entries.size(), static_cast<std::size_t>(shape.count));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_FALSE(entries[i].empty()) << "entry " << i;
            EXPECT_EQ(entries[i].find('|'), std::string::npos) << "entry " << i << ": " << entries[i];
            EXPECT_EQ(placeholders(entries[i]), placeholders(english[i])) << "entry " << i << ": " << entries[i];
            EXPECT_EQ(missingSymbols(english[i], entries[i]), std::vector<std::string>{})
                << "entry " << i << ": " << entries[i];
        }
    }
}

TEST_P(BuiltInTexts, FirstUiTextIsTheLanguagesOwnName)
{
    const int language = GetParam();
    const std::vector<std::string> ui = builtInEntries(Table::Ui, language);
    ASSERT_FALSE(ui.empty());
    EXPECT_EQ(ui[0], languageNames[static_cast<std::size_t>(language)]);
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, BuiltInTexts, ::testing::Range(0, languageCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = languageCodes[static_cast<std::size_t>(info.param)];
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(ShippedDialogue, BothFilesHoldFortyLinesInEveryLanguage)
{
    const std::filesystem::path data = std::filesystem::path(TOVRIN_SOURCE_DIR) / "data";
    const std::vector<std::string> english = parseDialogueFile(readWholeFile(data / "Tovrin-dialogue.txt"));
    const auto translations = parseTranslationsFile(readWholeFile(data / "Translations.txt"));
    ASSERT_EQ(translations.size(), 12u);
    for (const std::string& line : english) {
        // A tag written without its closing '*' or with two blanks after it would leave traces here.
        EXPECT_FALSE(line.empty());
        EXPECT_NE(line.front(), ' ') << line;
        EXPECT_EQ(line.find('*'), std::string::npos) << line;
    }
    for (std::size_t language = 0; language < translations.size(); ++language) {
        for (const std::string& line : translations[language]) {
            EXPECT_NE(line.front(), ' ') << languageCodes[language + 1] << ": " << line;
            EXPECT_NE(line.back(), ' ') << languageCodes[language + 1] << ": " << line;
            EXPECT_EQ(line.find('\r'), std::string::npos) << languageCodes[language + 1] << ": " << line;
        }
    }
}

// Runs the start-up loaders in the program folder, where the build puts the dialogue files.
class StartUpTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(TOVRIN_PROGRAM_DIR);
        languageIndex = 0;
    }
    void TearDown() override
    {
        languageIndex = 0;
        std::filesystem::current_path(previousFolder);
    }

    static void loadAll(const TextSources& sources)
    {
        loadUiTextAndDialogue(sources);
        loadPracticeTexts(sources);
        loadTournamentTexts(sources);
        loadMiscTexts(sources);
        loadGameTexts(sources);
    }

    std::filesystem::path previousFolder;
};

TEST_F(StartUpTexts, ShippedDataLoadsEveryTableInEveryLanguage)
{
    ASSERT_NO_THROW(loadAll(builtInTextSources));
    const std::pair<const TextTable*, int> tables[] = {
        {&uiTexts, uiTextCount},           {&gameTexts, gameTextCount}, {&practiceTexts, practiceTextCount},
        {&tournamentTexts, tournamentTextCount}, {&miscTexts, miscTextCount}, {&dialogueLines, dialogueLineCount}};
    for (const auto& [table, count] : tables) {
        ASSERT_EQ(table->size(), static_cast<std::size_t>(languageCount));
        for (const auto& language : *table) EXPECT_EQ(language.size(), static_cast<std::size_t>(count));
    }
    EXPECT_EQ(dialogueLines[0], parseDialogueFile(readWholeFile("Tovrin-dialogue.txt")));
    EXPECT_EQ(dialogueLines[12], parseTranslationsFile(readWholeFile("Translations.txt"))[11]);
}

TEST_F(StartUpTexts, LookupsGiveTheCurrentLanguagesTextAndRejectNumbersOutsideTheTable)
{
    ASSERT_NO_THROW(loadAll(builtInTextSources));
    using Lookup = std::u16string (*)(int);
    struct Case {
        const char* what;
        Lookup lookup;
        int language;
        int number;
        std::u16string expected;
    };
    const Case cases[] = {
        {"chess in English", uiText, 0, 1, u"Chess"},
        {"chess in Japanese", uiText, 3, 1, u"チェス"},
        {"last game text", gameText, 0, 57,
         u"This position cannot be played. Check the pieces and who moves first."},
        {"last practice text", practiceText, 0, 72, u"This file could not be opened. Your game is unchanged."},
        {"last tournament text", tournamentText, 0, 115,
         u"Byes are not games: the player simply moves on and scores nothing for it. A withdrawn player's "
         u"unplayed games are forfeits."},
        {"last misc text", miscText, 0, 176,
         u"AI players are Tovrin's engines. Their games are really played, move by move, one at a time on "
         u"this computer."},
        {"symbols survive", miscText, 0, 13, u"More settings  \u25BE"},
        {"German name", uiText, 7, 0, u"Deutsch"},
    };
    for (const Case& c : cases) {
        languageIndex = c.language;
        EXPECT_EQ(c.lookup(c.number), c.expected) << c.what;
    }

    languageIndex = 0;
    std::size_t longest = 0;
    for (int i = 0; i < gameTextCount; ++i) longest = std::max(longest, gameText(i).size());
    EXPECT_EQ(gameText(57).size(), longest);

    const std::pair<Lookup, int> outside[] = {{uiText, 42},         {uiText, -1},     {gameText, 58},
                                              {practiceText, 73},   {tournamentText, 116}, {miscText, 177},
                                              {miscText, -1}};
    for (const auto& [lookup, number] : outside) EXPECT_THROW(lookup(number), std::out_of_range) << number;

    for (int language : {-1, languageCount}) {
        languageIndex = language;
        for (Lookup lookup : {gameText, practiceText, tournamentText, miscText}) {
            EXPECT_THROW(lookup(0), std::out_of_range) << language;
        }
    }
}

TEST_F(StartUpTexts, AMalformedSourceStopsTheStartUpWithValidation)
{
    struct Case {
        const char* what;
        std::function<void(TextSources&, std::string&)> spoil;
    };
    const Case cases[] = {
        {"an emptied main-table entry leaves a doubled '|'",
         [](TextSources& s, std::string& keep) {
             keep = std::string(s.ui[5]);
             const std::size_t first = keep.find('|') + 1;
             keep.erase(first, keep.find('|', first) - first);
             s.ui[5] = keep;
         }},
        {"game table one entry short",
         [](TextSources& s, std::string& keep) {
             keep = std::string(s.game[0]);
             keep.erase(keep.rfind('|'));
             s.game[0] = keep;
         }},
        {"practice table one entry long",
         [](TextSources& s, std::string& keep) {
             keep = std::string(s.practice[12]) + "|Extra";
             s.practice[12] = keep;
         }},
        {"tournament table empty in one language", [](TextSources& s, std::string&) { s.tournament[9] = ""; }},
        {"misc text missing in one language", [](TextSources& s, std::string&) { s.misc[176][8] = ""; }},
    };
    for (const Case& c : cases) {
        TextSources sources = builtInTextSources;
        std::string kept;
        c.spoil(sources, kept);
        try {
            loadAll(sources);
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "validation") << c.what;
        }
    }
}

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The shipped files with one change each, in a folder of their own.
TEST_F(StartUpTexts, ASpoiledDialogueFileStopsTheStartUp)
{
    const std::string english = readWholeFile("Tovrin-dialogue.txt");
    const std::string translated = readWholeFile("Translations.txt");
    const std::string firstTranslation = translated.substr(0, translated.find('\n') + 1);
    std::string noTranslationEnd = translated;
    noTranslationEnd.erase(noTranslationEnd.rfind('|'));
    std::string tagOnly = english;
    tagOnly.erase(tagOnly.find("*idle*") + 6, tagOnly.find('\n', tagOnly.find("*idle*")) - tagOnly.find("*idle*") - 6);

    const struct {
        const char* what;
        std::string english;
        std::string translated;
    } cases[] = {
        {"an English line left as its bare tag", tagOnly, translated},
        {"an English line too many", english + "One more thing.\n", translated},
        {"a byte order mark before the English header", "\xEF\xBB\xBF" + english, translated},
        {"a language missing", english, translated.substr(firstTranslation.size())},
        {"a language too many", english, translated + firstTranslation},
        {"the last language one line short", english, noTranslationEnd},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        writeFile(folder / "Tovrin-dialogue.txt", c.english);
        writeFile(folder / "Translations.txt", c.translated);
        std::filesystem::current_path(folder.path);
        try {
            loadUiTextAndDialogue(builtInTextSources);
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "validation") << c.what;
        }
        std::filesystem::current_path(TOVRIN_PROGRAM_DIR);
    }
}

TEST_F(StartUpTexts, WindowsLineEndsLoadTheSameLinesAndTheWideTableFollowsThem)
{
    ASSERT_NO_THROW(loadUiTextAndDialogue(builtInTextSources));
    const TextTable shipped = dialogueLines;
    ScratchFolder folder;
    for (const char* name : {"Tovrin-dialogue.txt", "Translations.txt"}) {
        std::string text = readWholeFile(name);
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) {
            text.insert(at, "\r");
        }
        writeFile(folder / name, text);
    }
    std::filesystem::current_path(folder.path);
    ASSERT_NO_THROW(loadUiTextAndDialogue(builtInTextSources));
    std::filesystem::current_path(TOVRIN_PROGRAM_DIR);
    EXPECT_EQ(dialogueLines, shipped);

    buildDialogueTable();
    ASSERT_EQ(dialogueLinesWide.size(), static_cast<std::size_t>(languageCount));
    for (std::size_t language = 0; language < dialogueLinesWide.size(); ++language) {
        ASSERT_EQ(dialogueLinesWide[language].size(), static_cast<std::size_t>(dialogueLineCount));
        for (std::size_t line = 0; line < dialogueLinesWide[language].size(); ++line) {
            EXPECT_EQ(toUtf8(dialogueLinesWide[language][line]), dialogueLines[language][line]);
        }
    }
    // Japanese lines count in UTF-16 units, one per kana or kanji.
    EXPECT_LT(dialogueLinesWide[3][0].size(), dialogueLines[3][0].size());
}

TEST_F(StartUpTexts, MissingDialogueFilesStopTheStartUp)
{
    const std::filesystem::path empty = std::filesystem::temp_directory_path() /
                                        ("tovrin-no-dialogue-" + std::to_string(nowMicros()));
    std::filesystem::create_directories(empty);
    std::filesystem::current_path(empty);
    try {
        loadUiTextAndDialogue(builtInTextSources);
        ADD_FAILURE() << "loaded without dialogue files";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "validation");
    }
    std::filesystem::current_path(previousFolder);
    std::filesystem::remove_all(empty);
}

} // namespace
