// The numbered text tables in all 13 languages, the current language, and the start-up
// loaders that build the tables from their built-in sources and check their sizes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// [language][text number] -> UTF-8 text.
using TextTable = std::vector<std::vector<std::string>>;

inline constexpr int languageCount = 13;
inline constexpr int uiTextCount = 42;
inline constexpr int gameTextCount = 58;
inline constexpr int practiceTextCount = 73;
inline constexpr int tournamentTextCount = 116;
inline constexpr int miscTextCount = 177;
inline constexpr int dropHintWordCount = 7;

// Text sources as the loaders read them; the built-in set is generated from core/texts/.
struct TextSources {
    // One text per language, its entries joined by '|'.
    std::array<std::string_view, languageCount> ui;
    std::array<std::string_view, languageCount> game;
    std::array<std::string_view, languageCount> practice;
    std::array<std::string_view, languageCount> tournament;
    // One row per text number, one text per language.
    std::array<std::array<std::string_view, languageCount>, miscTextCount> misc;
};

extern const TextSources builtInTextSources;

// Per language: the two animation-quality labels, then the five shogi drop hints.
extern const std::array<std::array<std::string_view, dropHintWordCount>, languageCount> dropHintWords;

// 0 English, 1 Simplified Chinese, 2 Traditional Chinese, 3 Japanese, 4 Korean, 5 Tagalog,
// 6 Russian, 7 German, 8 Hindi, 9 Spanish, 10 French, 11 Portuguese, 12 Indonesian.
extern std::int32_t languageIndex;

extern TextTable uiTexts;
extern TextTable gameTexts;
extern TextTable practiceTexts;
extern TextTable tournamentTexts;
extern TextTable miscTexts;
// 13 lists of the persona's 40 lines, English first.
extern TextTable dialogueLines;
// The same lines as wide text, converted once at start-up by buildDialogueTable.
extern std::vector<std::vector<std::u16string>> dialogueLinesWide;

// The text in the current language; std::out_of_range for a number outside the table.
std::u16string uiText(int i);
std::u16string gameText(int i);
std::u16string practiceText(int i);
std::u16string tournamentText(int i);
std::u16string miscText(int i);

// Start-up loaders, run in this order before the main window exists. Each throws
// std::runtime_error("validation") when a language lacks the table's exact entry count;
// loadUiTextAndDialogue also reads "Tovrin-dialogue.txt" and "Translations.txt" from the
// current folder.
void loadUiTextAndDialogue(const TextSources& sources = builtInTextSources);
void loadPracticeTexts(const TextSources& sources = builtInTextSources);
void loadTournamentTexts(const TextSources& sources = builtInTextSources);
void loadMiscTexts(const TextSources& sources = builtInTextSources);
void loadGameTexts(const TextSources& sources = builtInTextSources);
// The last start-up step: dialogueLinesWide from dialogueLines.
void buildDialogueTable();
// Every loader above in order with the built-in tables, the dialogue files read from the current folder.
void loadStartUpTexts();
