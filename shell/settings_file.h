// The settings file: the key and pad bindings, the motion level, the pad's stick and vibration and
// the four arrow levels, one record a line ("key 3 65 0"). The reader takes what it can of a
// damaged file: every line before the first one it cannot use. Pure of the window and the screens,
// so that a fuzzer drives the reader alone.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

inline constexpr std::size_t keyActionCount = 17;
inline constexpr std::size_t padActionCount = 10;
// [action][slot], virtual-key codes, 0 no key.
using KeyTable = std::array<std::array<std::int32_t, 2>, keyActionCount>;
// One pad button id (1..16) per action.
using PadTable = std::array<std::int32_t, padActionCount>;

extern const KeyTable defaultKeyBindings;
extern const PadTable defaultPadBindings;

// Everything the file keeps, at the program's defaults.
struct SavedSettings {
    KeyTable keys = defaultKeyBindings;
    PadTable pads = defaultPadBindings;
    std::int32_t motionLevel = 100; // 0, 50, 100 or 180
    std::uint8_t reducedMotion = 0;
    std::int32_t stickRepeatDelay = 190; // ms, 80..600
    std::int32_t stickRepeatSpeed = 55;  // ms, 25..250
    std::int32_t stickDeadZone = 24;     // percent, 8..60
    std::uint8_t vibrationOn = 1;
    std::array<std::int32_t, 4> arrowLevels{40, 30, 85, 70}; // percent, 10..100
    bool operator==(const SavedSettings&) const = default;
};

inline constexpr const char* settingsFileName = "Tovrin-settings.txt";

// The whole file for these settings.
std::string settingsText(const SavedSettings& settings);
// Applies the file's lines over settings, in order, up to the first line that is not a known
// record with valid numbers. False (nothing applied) when the header is wrong.
bool readSettingsText(std::string_view text, SavedSettings& settings);

// The file's last-write time, 0 when it cannot be read (no file).
std::int64_t readSettingsFileTime(const std::filesystem::path& path);
// Reads the file over settings; fileTime becomes the time the file had (0 none). A missing,
// unreadable or foreign file leaves settings alone.
void loadSettingsFile(const std::filesystem::path& path, SavedSettings& settings, std::int64_t& fileTime);
// Replaces the file through its lease and a temporary file. Refused (false, the file untouched)
// while another save holds the lease, or when the file's time is no longer fileTime (changed or
// removed by someone else since it was read or written here). On success fileTime is the new time.
bool saveSettingsFile(const std::filesystem::path& path, const SavedSettings& settings, std::int64_t& fileTime);
