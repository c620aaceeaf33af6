// Turns the text sources core/texts/<code>.txt into the program's built-in text tables.
// Usage: embed-texts <texts folder> <output .cpp>
// A malformed source stops the build with "<file>:<line>: <problem>"; a missing language
// file only warns (its tables stay empty, so the program's start-up check rejects it).

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::array<std::string_view, 13> languageCodes = {
    "en", "zh-Hans", "zh-Hant", "ja", "ko", "tl", "ru", "de", "hi", "es", "fr", "pt", "id"};

struct TableShape {
    std::string_view name;
    std::size_t count;
};

// The order the tables must appear in every source file.
constexpr std::array<TableShape, 6> tableShapes = {{
    {"ui", 42}, {"game", 58}, {"practice", 73}, {"tournament", 116}, {"misc", 177}, {"drop", 7}}};

constexpr std::size_t uiTable = 0, gameTable = 1, practiceTable = 2, tournamentTable = 3, miscTable = 4,
                      dropTable = 5;

// [table][text number]
using LanguageTexts = std::array<std::vector<std::string>, tableShapes.size()>;

struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::filesystem::path& file, std::size_t lineNumber, const std::string& problem)
{
    std::ostringstream message;
    message << file.string() << ':' << lineNumber << ": " << problem;
    throw SourceError(message.str());
}

// Length of the UTF-8 sequence at text[i], 0 when it is not a well-formed one.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // overlong
        if (lead == 0xED) high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return length;
}

void checkText(const std::filesystem::path& file, std::size_t lineNumber, std::string_view text)
{
    if (text.empty()) fail(file, lineNumber, "empty text");
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '|') fail(file, lineNumber, "'|' in the text (it separates the entries)");
        if (c == '\t') fail(file, lineNumber, "TAB in the text (only one TAB, after the number)");
        if (c == '\r') fail(file, lineNumber, "carriage return (save the file with LF line ends)");
        if (c < 0x20 || c == 0x7F) fail(file, lineNumber, "control character in the text");
        const std::size_t length = utf8SequenceLength(text, i);
        if (length == 0) fail(file, lineNumber, "not valid UTF-8");
        i += length;
    }
}

std::string expectedEntry(std::size_t table, std::size_t number)
{
    return std::string(tableShapes[table].name) + ' ' + std::to_string(number);
}

// english is null while reading the English file itself.
LanguageTexts readSource(const std::filesystem::path& file, const std::string& bytes, const LanguageTexts* english)
{
    LanguageTexts texts;
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) fail(file, 1, "byte order mark (save as UTF-8 without one)");

    std::size_t table = 0;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        const std::string_view line(bytes.data() + start, end - start);
        start = end + 1;
        ++lineNumber;
        if (line.empty() || line[0] == '#') continue;

        const std::size_t tab = line.find('\t');
        const std::size_t blank = line.find(' ');
        if (tab == std::string_view::npos || blank == std::string_view::npos || blank > tab) {
            fail(file, lineNumber, "expected '<table> <number><TAB><text>'");
        }
        const std::string_view name = line.substr(0, blank);
        const std::string_view numberText = line.substr(blank + 1, tab - blank - 1);
        const std::string_view text = line.substr(tab + 1);

        std::size_t found = tableShapes.size();
        for (std::size_t t = 0; t < tableShapes.size(); ++t) {
            if (tableShapes[t].name == name) found = t;
        }
        if (found == tableShapes.size()) fail(file, lineNumber, "unknown table '" + std::string(name) + "'");
        if (numberText.empty() || numberText.size() > 4 ||
            numberText.find_first_not_of("0123456789") != std::string_view::npos ||
            (numberText.size() > 1 && numberText[0] == '0')) {
            fail(file, lineNumber, "bad text number '" + std::string(numberText) + "'");
        }
        const std::size_t number = std::stoul(std::string(numberText));

        // Tables in order, numbers 0..count-1 in order: anything else is reported against what was due.
        while (table < tableShapes.size() && texts[table].size() == tableShapes[table].count) ++table;
        if (table == tableShapes.size()) {
            fail(file, lineNumber, "'" + std::string(line.substr(0, tab)) + "' after the last table entry");
        }
        if (found != table || number != texts[table].size()) {
            const std::string due = expectedEntry(table, texts[table].size());
            const std::string seen(line.substr(0, tab));
            std::string why = "tables out of order";
            if (found == table) why = number < texts[table].size() ? "repeated number" : "missing number";
            fail(file, lineNumber, why + ": expected '" + due + "', found '" + seen + "'");
        }

        checkText(file, lineNumber, text);
        if (english != nullptr) {
            const std::string& reference = (*english)[table][number];
            if (text.front() == ' ' && reference.front() != ' ') fail(file, lineNumber, "leading blank");
            if (text.back() == ' ' && reference.back() != ' ') fail(file, lineNumber, "trailing blank");
        }
        texts[table].emplace_back(text);
    }

    while (table < tableShapes.size() && texts[table].size() == tableShapes[table].count) ++table;
    if (table < tableShapes.size()) {
        fail(file, lineNumber, "file ends before '" + expectedEntry(table, texts[table].size()) + "'");
    }
    return texts;
}

std::string cppLiteral(std::string_view text)
{
    std::string literal = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') literal += '\\';
        literal += c;
    }
    literal += '"';
    return literal;
}

// Entries joined by '|', one literal piece per entry so the output stays readable.
void writeJoined(std::ostream& out, const std::vector<std::string>& entries)
{
    if (entries.empty()) {
        out << "        \"\",\n";
        return;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        out << "        " << cppLiteral(i + 1 < entries.size() ? entries[i] + "|" : entries[i])
            << (i + 1 < entries.size() ? "\n" : ",\n");
    }
}

std::string generate(const std::array<LanguageTexts, languageCodes.size()>& languages)
{
    std::ostringstream out;
    out << "// Generated by embed-texts from core/texts/*.txt: edit those files, not this one.\n"
           "#include \"core/text_tables.h\"\n\n"
           "const TextSources builtInTextSources = {\n";
    const std::array<std::pair<std::size_t, std::string_view>, 4> joinedTables = {{
        {uiTable, "ui"}, {gameTable, "game"}, {practiceTable, "practice"}, {tournamentTable, "tournament"}}};
    for (const auto& [table, member] : joinedTables) {
        out << "    ." << member << " = {{\n";
        for (std::size_t l = 0; l < languages.size(); ++l) {
            out << "        // " << languageCodes[l] << '\n';
            writeJoined(out, languages[l][table]);
        }
        out << "    }},\n";
    }
    out << "    .misc = {{\n";
    for (std::size_t row = 0; row < tableShapes[miscTable].count; ++row) {
        out << "        {{ // " << row << '\n';
        for (const LanguageTexts& texts : languages) {
            const auto& misc = texts[miscTable];
            out << "            " << cppLiteral(row < misc.size() ? misc[row] : std::string()) << ",\n";
        }
        out << "        }},\n";
    }
    out << "    }},\n};\n\n";

    out << "const std::array<std::array<std::string_view, dropHintWordCount>, languageCount> dropHintWords = {{\n";
    for (std::size_t l = 0; l < languages.size(); ++l) {
        out << "    {{ // " << languageCodes[l] << '\n';
        const auto& drop = languages[l][dropTable];
        for (std::size_t i = 0; i < tableShapes[dropTable].count; ++i) {
            out << "        " << cppLiteral(i < drop.size() ? drop[i] : std::string()) << ",\n";
        }
        out << "    }},\n";
    }
    out << "}};\n";
    return out.str();
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return bytes.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: embed-texts <texts folder> <output .cpp>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::filesystem::path output = argv[2];
    try {
        std::array<LanguageTexts, languageCodes.size()> languages;
        for (std::size_t l = 0; l < languageCodes.size(); ++l) {
            const std::filesystem::path file = folder / (std::string(languageCodes[l]) + ".txt");
            if (!std::filesystem::is_regular_file(file)) {
                if (l == 0) throw std::runtime_error(file.string() + " is missing");
                std::cerr << "embed-texts: warning: " << file.string() << " is missing; language "
                          << languageCodes[l] << " stays empty and the program will refuse to start\n";
                continue;
            }
            languages[l] = readSource(file, readFile(file), l == 0 ? nullptr : &languages[0]);
        }

        // Written beside the target and renamed, so a failed run never leaves a half file behind.
        const std::filesystem::path temporary = output.string() + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << generate(languages);
            if (!out.flush()) throw std::runtime_error("cannot write " + temporary.string());
        }
        std::filesystem::rename(temporary, output);
    } catch (const std::exception& error) {
        std::cerr << "embed-texts: error: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
