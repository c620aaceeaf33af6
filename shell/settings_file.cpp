#include "shell/settings_file.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <system_error>
#include <vector>

#include "core/text_util.h"
#include "platform/files.h"
#include "platform/window/virtual_keys.h"

const KeyTable defaultKeyBindings{{
    {'F', 0},
    {'M', 0},
    {'R', 0},
    {'A', 0},
    {'L', 0},
    {'P', 0},
    {'S', 0},
    {platform::vk::PageUp, platform::vk::Left},
    {platform::vk::PageDown, platform::vk::Right},
    {platform::vk::Home, 0},
    {platform::vk::End, 0},
    {'T', 0},
    {'H', 0},
    {platform::vk::F11, 0},
    {platform::vk::Escape, 0},
    {platform::vk::Enter, platform::vk::Space},
    {'C', platform::vk::Delete},
}};
const PadTable defaultPadBindings{5, 6, 7, 8, 9, 10, 11, 12, 13, 14};

namespace {
constexpr std::string_view header = "tovrin-settings";
constexpr int version = 1;
constexpr std::string_view leaseSuffix = ".tovrin-lease";

// Blank-separated words and unsigned decimal numbers, as the file is read.
struct WordReader {
    std::string_view text;

    std::optional<std::string_view> word()
    {
        std::size_t start = 0;
        while (start < text.size() && isBlank(text[start])) ++start;
        std::size_t end = start;
        while (end < text.size() && !isBlank(text[end])) ++end;
        if (start == end) return std::nullopt;
        const std::string_view found = text.substr(start, end - start);
        text.remove_prefix(end);
        return found;
    }

    // Nothing for a word that is not a number of at most 32 bits.
    std::optional<std::uint32_t> number()
    {
        const std::optional<std::string_view> digits = word();
        if (!digits) return std::nullopt;
        std::uint64_t value = 0;
        for (const char c : *digits) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
            if (value > 0xFFFFFFFFull) return std::nullopt;
        }
        return static_cast<std::uint32_t>(value);
    }

    template <std::size_t N>
    bool numbers(std::array<std::uint32_t, N>& out)
    {
        for (std::uint32_t& value : out) {
            const std::optional<std::uint32_t> read = number();
            if (!read) return false;
            value = *read;
        }
        return true;
    }

    static bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f'; }
};

std::int32_t clamped(std::uint32_t value, std::int32_t low, std::int32_t high)
{
    return static_cast<std::int32_t>(std::clamp<std::uint32_t>(value, static_cast<std::uint32_t>(low),
                                                               static_cast<std::uint32_t>(high)));
}

// One record of the kind named; false when it does not fit (the reading stops there).
bool applyRecord(std::string_view kind, WordReader& in, SavedSettings& settings)
{
    if (kind == "key") {
        std::array<std::uint32_t, 3> v{};
        if (!in.numbers(v) || v[0] >= keyActionCount || v[1] >= 256 || v[2] >= 256) return false;
        settings.keys[v[0]] = {static_cast<std::int32_t>(v[1]), static_cast<std::int32_t>(v[2])};
        return true;
    }
    if (kind == "pad") {
        std::array<std::uint32_t, 2> v{};
        if (!in.numbers(v) || v[0] >= padActionCount || v[1] < 1 || v[1] > 16) return false;
        settings.pads[v[0]] = static_cast<std::int32_t>(v[1]);
        return true;
    }
    if (kind == "motion") {
        std::array<std::uint32_t, 2> v{};
        if (!in.numbers(v)) return false;
        // Another level leaves the level alone; the line still counts.
        if (v[0] == 0 || v[0] == 50 || v[0] == 100 || v[0] == 180) settings.motionLevel = static_cast<std::int32_t>(v[0]);
        settings.reducedMotion = v[1] != 0;
        return true;
    }
    if (kind == "stick") {
        std::array<std::uint32_t, 4> v{};
        if (!in.numbers(v)) return false;
        settings.stickRepeatDelay = clamped(v[0], 80, 600);
        settings.stickRepeatSpeed = clamped(v[1], 25, 250);
        settings.stickDeadZone = clamped(v[2], 8, 60);
        settings.vibrationOn = v[3] != 0;
        return true;
    }
    if (kind == "arrows") {
        std::array<std::uint32_t, 4> v{};
        if (!in.numbers(v)) return false;
        for (std::size_t i = 0; i < 4; ++i) settings.arrowLevels[i] = clamped(v[i], 10, 100);
        return true;
    }
    return false;
}

// One record: the word, then its numbers after single blanks, then a line feed. Appended piece by
// piece (g++ 12 misreads chains of string additions at -O3).
void appendLine(std::string& text, std::string_view word, std::initializer_list<std::int32_t> numbers)
{
    text.append(word);
    for (const std::int32_t number : numbers) {
        text.push_back(' ');
        text.append(std::to_string(std::max(0, number)));
    }
    text.push_back('\n');
}
} // namespace

std::string settingsText(const SavedSettings& settings)
{
    std::string text;
    appendLine(text, header, {version});
    for (std::size_t a = 0; a < keyActionCount; ++a)
        appendLine(text, "key", {static_cast<std::int32_t>(a), settings.keys[a][0], settings.keys[a][1]});
    for (std::size_t a = 0; a < padActionCount; ++a) appendLine(text, "pad", {static_cast<std::int32_t>(a), settings.pads[a]});
    appendLine(text, "motion", {settings.motionLevel, settings.reducedMotion != 0});
    appendLine(text, "stick", {settings.stickRepeatDelay, settings.stickRepeatSpeed, settings.stickDeadZone, settings.vibrationOn != 0});
    const auto& levels = settings.arrowLevels;
    appendLine(text, "arrows", {levels[0], levels[1], levels[2], levels[3]});
    return text;
}

bool readSettingsText(std::string_view text, SavedSettings& settings)
{
    WordReader in{text};
    const std::optional<std::string_view> first = in.word();
    if (!first || *first != header) return false;
    if (!in.number()) return true; // the version is read, never compared
    while (const std::optional<std::string_view> kind = in.word()) {
        if (!applyRecord(*kind, in, settings)) break;
    }
    return true;
}

std::int64_t readSettingsFileTime(const std::filesystem::path& path)
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) return 0;
    const std::int64_t ticks = time.time_since_epoch().count();
    return ticks == 0 ? 1 : ticks; // 0 stands for no file
}

void loadSettingsFile(const std::filesystem::path& path, SavedSettings& settings, std::int64_t& fileTime)
{
    fileTime = readSettingsFileTime(path);
    const std::optional<std::string> bytes = platform::readRegularFile(path);
    if (bytes) readSettingsText(*bytes, settings);
}

bool saveSettingsFile(const std::filesystem::path& path, const SavedSettings& settings, std::int64_t& fileTime)
{
    const std::string text = settingsText(settings);
    if (path.empty()) return false;
    std::error_code error;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    platform::FileLease lease;
    if (!platform::takeLease(path.string() + std::string(leaseSuffix), lease)) return false;
    bool saved = false;
    if (readSettingsFileTime(path) == fileTime && writeFileAtomically(path, text, true)) {
        fileTime = readSettingsFileTime(path);
        saved = true;
    }
    platform::releaseLease(lease);
    return saved;
}
