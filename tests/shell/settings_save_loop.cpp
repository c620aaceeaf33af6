// Saves the settings file over and over, alternating two sets of settings, until it is killed:
// the settings tests kill it with SIGKILL at a random moment and read back what it left.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "shell/settings_file.h"
#include "tests/shell/settings_pair.h"

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    const std::filesystem::path path = argv[1];
    std::int64_t fileTime = readSettingsFileTime(path);
    for (std::uint64_t round = 0;; ++round) {
        if (!saveSettingsFile(path, round % 2 == 0 ? firstSavedSettings() : secondSavedSettings(), fileTime)) return 1;
    }
}
