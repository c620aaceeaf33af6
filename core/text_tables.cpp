#include "core/text_tables.h"

#include <utility>

#include "core/dialogue_files.h"
#include "core/text_util.h"

std::int32_t languageIndex = 0;

TextTable uiTexts;
TextTable gameTexts;
TextTable practiceTexts;
TextTable tournamentTexts;
TextTable miscTexts;
TextTable dialogueLines;
std::vector<std::vector<std::u16string>> dialogueLinesWide;

namespace {

// Empty entries vanish in the split, so they show up as a wrong count.
TextTable joinedTable(const std::array<std::string_view, languageCount>& sources, int count)
{
    TextTable table;
    for (std::string_view source : sources) {
        table.push_back(splitString(std::string(source), '|'));
        requireValid(table.back().size() == static_cast<std::size_t>(count));
    }
    return table;
}

std::u16string lookUp(const TextTable& table, int i)
{
    return utf8ToWide(table.at(static_cast<std::size_t>(languageIndex)).at(static_cast<std::size_t>(i)));
}

} // namespace

std::u16string uiText(int i)
{
    return lookUp(uiTexts, i);
}

std::u16string gameText(int i)
{
    return lookUp(gameTexts, i);
}

std::u16string practiceText(int i)
{
    return lookUp(practiceTexts, i);
}

std::u16string tournamentText(int i)
{
    return lookUp(tournamentTexts, i);
}

std::u16string miscText(int i)
{
    return lookUp(miscTexts, i);
}

void loadUiTextAndDialogue(const TextSources& sources)
{
    uiTexts = joinedTable(sources.ui, uiTextCount);

    TextTable lines;
    lines.push_back(parseDialogueFile(readWholeFile("Tovrin-dialogue.txt")));
    for (std::vector<std::string>& language : parseTranslationsFile(readWholeFile("Translations.txt"))) {
        lines.push_back(std::move(language));
    }
    dialogueLines = std::move(lines);
}

void loadPracticeTexts(const TextSources& sources)
{
    practiceTexts = joinedTable(sources.practice, practiceTextCount);
}

void loadTournamentTexts(const TextSources& sources)
{
    tournamentTexts = joinedTable(sources.tournament, tournamentTextCount);
}

void loadMiscTexts(const TextSources& sources)
{
    TextTable table(languageCount);
    for (const auto& row : sources.misc) {
        for (int language = 0; language < languageCount; ++language) {
            const std::string_view text = row[static_cast<std::size_t>(language)];
            requireValid(!text.empty());
            table[static_cast<std::size_t>(language)].emplace_back(text);
        }
    }
    miscTexts = std::move(table);
}

// Checked like the others so a short table stops the start-up instead of a screen later.
void loadGameTexts(const TextSources& sources)
{
    gameTexts = joinedTable(sources.game, gameTextCount);
}

void loadStartUpTexts()
{
    loadUiTextAndDialogue();
    loadPracticeTexts();
    loadTournamentTexts();
    loadMiscTexts();
    loadGameTexts();
    buildDialogueTable();
}

void buildDialogueTable()
{
    std::vector<std::vector<std::u16string>> wide;
    for (const std::vector<std::string>& language : dialogueLines) {
        std::vector<std::u16string>& lines = wide.emplace_back();
        for (const std::string& line : language) lines.push_back(utf8ToWide(line));
    }
    dialogueLinesWide = std::move(wide);
}
