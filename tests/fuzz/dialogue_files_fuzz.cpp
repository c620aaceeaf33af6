// The persona's two line files as the start-up reads them: the first byte picks
// "Tovrin-dialogue.txt" (even) or "Translations.txt" (odd), the rest is the file. A file is refused
// with "validation" or gives exactly its 40 lines (a row of 40 per translated language), each of
// which widens to the text the persona shows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/dialogue_files.h"
#include "core/text_util.h"

namespace {

void widenAll(const std::vector<std::string>& lines)
{
    if (lines.size() != dialogueLineCount) std::abort();
    for (const std::string& line : lines) {
        // Nothing is lost but bytes that are no UTF-8.
        if (utf8ToWide(line).size() > line.size()) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        if (data[0] % 2 == 0) {
            widenAll(parseDialogueFile(text));
        } else {
            const std::vector<std::vector<std::string>> languages = parseTranslationsFile(text);
            if (languages.size() != translatedLanguageCount) std::abort();
            for (const std::vector<std::string>& lines : languages) widenAll(lines);
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
