// Files: strict whole-file reads, lease files and durable replacement.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The bytes of a regular file; nothing for a missing file, a folder, a device or a pipe.
std::optional<std::string> readRegularFile(const std::filesystem::path& path);

// An exclusive lease: a lock file held with flock. A file left behind by a crashed
// holder is not locked, so the next writer takes it over.
struct FileLease {
    int fd = -1;
    std::filesystem::path path;
};

// False when another holder has the lease or the file cannot be created.
bool takeLease(const std::filesystem::path& leasePath, FileLease& lease);
// Removes the lease file, then closes it. Safe on an empty lease.
void releaseLease(FileLease& lease);

// Writes bytes to tempPath (which must not exist), syncs it, renames it over target
// and syncs the folder. On any failure the temporary file is removed and target is untouched.
bool replaceFileDurably(const std::filesystem::path& target, const std::filesystem::path& tempPath,
                        std::string_view bytes);

// A named pipe; used to check that readers refuse what is not a regular file.
bool makeFifo(const std::filesystem::path& path);

int processId();

} // namespace platform
