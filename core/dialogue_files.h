// Readers of the persona's two line files: the English "Tovrin-dialogue.txt" and
// "Translations.txt" with one line of 40 '|'-separated lines per other language.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr int dialogueLineCount = 40;
inline constexpr int translatedLanguageCount = 12;

// The 40 English lines of the file's text, header and tags removed; throws "validation" otherwise.
std::vector<std::string> parseDialogueFile(std::string_view text);

// The 12 translations in language order, 40 lines each; throws "validation" otherwise.
std::vector<std::vector<std::string>> parseTranslationsFile(std::string_view text);
