// The settings file of the user's data folder over the program's settings: read once at start-up
// (loadSettings, shell/screen_seams.h) and written by "Save settings to file". UI thread only.
#pragma once

#include <cstdint>
#include <filesystem>

// The file; empty until start-up puts it in the user's data folder (a test may set its own).
extern std::filesystem::path settingsFilePath;
// Its last-write time when this program last read or wrote it, 0 when there was no file.
extern std::int64_t settingsFileTime;

// False when the save was refused (another save runs, the file was changed or removed meanwhile)
// or failed; the file stays as it was.
bool saveSettings();
