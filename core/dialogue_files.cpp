#include "core/dialogue_files.h"

#include "core/text_util.h"

namespace {

const std::string_view dialogueHeader = "Tovrin dialogue,";
const std::string_view byteOrderMark = "\xEF\xBB\xBF";

// The files may come from Windows: a CR LF line end counts as a plain LF.
std::vector<std::string> textLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (end < text.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace

std::vector<std::string> parseDialogueFile(std::string_view text)
{
    std::vector<std::string> result;
    for (std::string& line : textLines(text)) {
        if (line.empty() || line == dialogueHeader) continue;
        if (line.front() == '*') {
            // "*tag* text": the tag and the one character after it are dropped.
            const std::size_t lastStar = line.rfind('*');
            if (lastStar + 1 == line.size()) continue;
            line.erase(0, lastStar + 2);
        }
        result.push_back(std::move(line));
    }
    requireValid(result.size() == dialogueLineCount);
    return result;
}

std::vector<std::vector<std::string>> parseTranslationsFile(std::string_view text)
{
    std::vector<std::vector<std::string>> result;
    for (std::string& line : textLines(text)) {
        if (line.starts_with(byteOrderMark)) line.erase(0, byteOrderMark.size());
        if (line.empty()) continue;
        std::vector<std::string> fields = splitString(std::move(line), '|');
        requireValid(fields.size() == dialogueLineCount);
        result.push_back(std::move(fields));
    }
    requireValid(result.size() == translatedLanguageCount);
    return result;
}
