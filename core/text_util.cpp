#include "core/text_util.h"

#include <atomic>
#include <stdexcept>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/utf_codec.h"

namespace {
// Makes temporary names unique between threads writing the same target; the first save of a run uses 1.
std::atomic<std::uint32_t> tempFileCounter{0};

const char* const leaseSuffix = ".tovrin-lease";
const char* const tempInfix = ".tovrin-tmp-";

bool isDroppedFromNames(char16_t u)
{
    return u < 0x20 || u == 0x7F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

// Unicode White_Space, fixed here rather than taken from the C locale, so that a name is
// trimmed the same way whatever locale a library may have switched to (U+3000 included).
bool isNameSpace(char16_t u)
{
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0x85 || u == 0xA0 || u == 0x1680 ||
           (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F || u == 0x3000;
}

bool isHighSurrogate(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
} // namespace

std::u16string utf8ToWide(std::string_view text)
{
    return platform::decodeUtf8(text);
}

std::string toUtf8(std::u16string_view text)
{
    return platform::encodeUtf8(text);
}

std::vector<std::string> splitString(std::string text, char delimiter)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(delimiter, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::string readWholeFile(const std::filesystem::path& path)
{
    return platform::readRegularFile(path).value_or(std::string{});
}

void requireValid(bool condition)
{
    if (!condition) throw std::runtime_error("validation");
}

bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, bool leaseHeld)
{
    platform::FileLease lease;
    if (!leaseHeld && !platform::takeLease(target.string() + leaseSuffix, lease)) return false;

    const std::string tempName = target.string() + tempInfix + std::to_string(platform::processId()) + '-' +
                                 std::to_string(platform::monotonicMillis()) + '-' +
                                 std::to_string(tempFileCounter.fetch_add(1) + 1);
    const bool ok = platform::replaceFileDurably(target, tempName, bytes);

    platform::releaseLease(lease);
    return ok;
}

std::u16string cleanName(std::u16string_view text, std::size_t maximum)
{
    std::u16string kept;
    for (char16_t u : text) {
        if (!isDroppedFromNames(u)) kept.push_back(u);
    }
    while (!kept.empty() && isNameSpace(kept.back())) kept.pop_back();
    std::size_t first = 0;
    while (first < kept.size() && isNameSpace(kept[first])) ++first;
    kept.erase(0, first);
    if (kept.size() > maximum) {
        kept.resize(maximum);
        // A cut through a surrogate pair would leave half a character, saved as U+FFFD.
        if (!kept.empty() && isHighSurrogate(kept.back())) kept.pop_back();
    }
    return kept;
}

std::int64_t nowMicros()
{
    return platform::monotonicMicros();
}

std::uint64_t tickCount()
{
    return platform::monotonicMillis();
}
