#include "core/dialogue_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const std::string bom = "\xEF\xBB\xBF";

std::vector<std::string> numberedLines(const std::string& prefix, int count)
{
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back(prefix + std::to_string(i));
    return lines;
}

// Header, a blank line, then "*tag* Line i" for each line; lineEnd separates the lines.
std::string taggedDialogue(int count, const std::string& lineEnd = "\n")
{
    std::string text = "Tovrin dialogue," + lineEnd + lineEnd;
    for (const std::string& line : numberedLines("Line ", count)) text += "*idle* " + line + lineEnd;
    return text;
}

// "L<language> line ", the start of each of that language's texts.
std::string languageLabel(int language)
{
    std::string label = "L";
    label += std::to_string(language);
    label += " line ";
    return label;
}

std::string translationLine(int language, int fields)
{
    std::string line;
    for (const std::string& field : numberedLines(languageLabel(language), fields)) {
        line += (line.empty() ? "" : "|") + field;
    }
    return line;
}

std::string translations(int languages, const std::string& lineEnd = "\n")
{
    std::string text;
    for (int language = 1; language <= languages; ++language) text += translationLine(language, 40) + lineEnd;
    return text;
}

// The parser's result, or nothing when it rejected the text with "validation".
template <typename Parse>
auto tryParse(Parse parse, const std::string& text) -> std::optional<decltype(parse(text))>
{
    try {
        return parse(text);
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "validation");
        return std::nullopt;
    }
}

auto tryDialogue(const std::string& text)
{
    return tryParse(parseDialogueFile, text);
}

auto tryTranslations(const std::string& text)
{
    return tryParse(parseTranslationsFile, text);
}

TEST(DialogueFile, TaggedLinesLoseTheirTagsAndTheHeaderIsSkipped)
{
    const std::vector<std::string> expected = numberedLines("Line ", 40);
    std::string withTagOnlyLine = taggedDialogue(40);
    withTagOnlyLine.insert(withTagOnlyLine.find("*idle* Line 7"), "*shogi*\n");
    std::string lastStarDecides = taggedDialogue(39) + "*a*b* Line 39\n";
    lastStarDecides.erase(lastStarDecides.find("*idle* Line 0"), std::string("*idle* Line 0\n").size());
    lastStarDecides.insert(lastStarDecides.find("*idle* Line 1"), "*a*b* Line 0\n");

    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"header, blank line, 40 tagged lines", taggedDialogue(40)},
        {"a tag-only line does not count", withTagOnlyLine},
        {"Windows line ends", taggedDialogue(40, "\r\n")},
        {"no line end after the last line", taggedDialogue(40).substr(0, taggedDialogue(40).size() - 1)},
        {"text starts two characters after the last '*'", lastStarDecides},
    };
    for (const auto& c : cases) {
        const auto lines = tryDialogue(c.text);
        ASSERT_TRUE(lines.has_value()) << c.what;
        EXPECT_EQ(*lines, expected) << c.what;
    }
}

TEST(DialogueFile, UntaggedLinesAreKeptWhole)
{
    std::string text = "Tovrin dialogue,\n";
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        expected.push_back(i == 3 ? "Look at *this* move" : "Plain " + std::to_string(i));
        text += expected.back() + "\n";
    }
    const auto lines = tryDialogue(text);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, expected);
}

TEST(DialogueFile, AnythingButFortyLinesIsRejected)
{
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"missing file", ""},
        {"39 lines", taggedDialogue(39)},
        {"41 lines", taggedDialogue(41)},
        // The byte order mark is not removed here, so the header counts as a line.
        {"byte order mark before the header", bom + taggedDialogue(40)},
    };
    for (const auto& c : cases) EXPECT_FALSE(tryDialogue(c.text).has_value()) << c.what;
}

TEST(TranslationsFile, TwelveLinesOfFortyFieldsLoadInOrder)
{
    std::string bomOnEveryLine;
    for (int language = 1; language <= 12; ++language) bomOnEveryLine += bom + translationLine(language, 40) + "\n";
    std::string blankLinesBetween = "\n";
    blankLinesBetween += translations(6, "\n\n") + "\r\n" + translations(12).substr(translations(6).size());

    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"plain", translations(12)},
        {"byte order mark and Windows line ends", bom + translations(12, "\r\n")},
        {"byte order mark on every line", bomOnEveryLine},
        {"blank lines between", blankLinesBetween},
    };
    for (const auto& c : cases) {
        const auto languages = tryTranslations(c.text);
        ASSERT_TRUE(languages.has_value()) << c.what;
        ASSERT_EQ(languages->size(), 12u) << c.what;
        for (int language = 1; language <= 12; ++language) {
            EXPECT_EQ((*languages)[static_cast<std::size_t>(language - 1)],
                      numberedLines(languageLabel(language), 40))
                << c.what;
        }
    }
}

TEST(TranslationsFile, WrongLineOrFieldCountsAreRejected)
{
    std::string shortLine = translations(12);
    shortLine.replace(0, translationLine(1, 40).size(), translationLine(1, 39));
    std::string longLine = translations(12);
    longLine.replace(0, translationLine(1, 40).size(), translationLine(1, 41));
    std::string emptyField = translations(12);
    emptyField.replace(emptyField.find("|L1 line 5|"), 11, "||");

    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"missing file", ""},
        {"11 lines", translations(11)},
        {"13 lines", translations(13)},
        {"a line with 39 fields", shortLine},
        {"a line with 41 fields", longLine},
        {"an empty field", emptyField},
    };
    for (const auto& c : cases) EXPECT_FALSE(tryTranslations(c.text).has_value()) << c.what;
}

} // namespace
