// A fresh folder per test, removed afterwards. ctest runs tests as separate processes in
// parallel (and the normal and sanitizer builds may run at once), so the name carries the pid.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/files.h"

struct ScratchFolder {
    std::filesystem::path path;

    ScratchFolder() : ScratchFolder(std::filesystem::temp_directory_path()) {}

    // Under base instead of the temporary folder, which may be a RAM file system where files that
    // must lie on a disk (the tournament journal) are refused.
    explicit ScratchFolder(const std::filesystem::path& base)
    {
        static std::atomic<int> counter{0};
        path = base / ("tovrin-test-" + std::to_string(platform::processId()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        // A test may have made it read-only.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return path / name; }
};

#ifdef TOVRIN_PROGRAM_DIR
// A folder on the build's own disk for a ScratchFolder that must not be on a RAM file system.
inline std::filesystem::path diskScratchBase()
{
    return std::filesystem::path(TOVRIN_PROGRAM_DIR).parent_path() / "scratch";
}
#endif
