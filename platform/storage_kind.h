// What kind of storage holds a folder. The tournament journal must outlive a crash or a power
// cut, so it is kept only on a local disk that is not removable.
#pragma once

#include <filesystem>

namespace platform {

enum class StorageKind { Disk, Memory, Network, Removable, Unknown };

// From a file system's statfs type: tmpfs and ramfs are Memory; NFS, SMB and CIFS, AFS, Coda,
// NCP, 9P and Ceph are Network; anything else is Disk.
StorageKind fileSystemKind(long type);

// A block device's folder under /sys/dev/block (a whole disk or one of its partitions):
// Removable when the disk says so, Memory for a zram or ram disk, else Disk (also when the folder
// tells nothing).
StorageKind blockDeviceKind(const std::filesystem::path& deviceFolder);

// The storage of the folder: its file system's type, then the block device it lies on (looked
// up under sysBlock). Unknown when the folder cannot be examined.
StorageKind storageOf(const std::filesystem::path& folder, const std::filesystem::path& sysBlock = "/sys/dev/block");

} // namespace platform
