#include "platform/storage_kind.h"

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

namespace platform {

namespace {

// Magic numbers of <linux/magic.h> and the file systems' own sources.
constexpr long tmpfsMagic = 0x01021994;
constexpr long ramfsMagic = static_cast<long>(0x858458f6);
constexpr long networkMagics[] = {
    0x6969,                           // NFS
    0x517B,                           // SMB
    static_cast<long>(0xFF534D42),    // CIFS
    static_cast<long>(0xFE534D42),    // SMB2
    0x5346414F,                       // AFS
    0x6B414653,                       // kAFS
    0x73757245,                       // Coda
    0x564C,                           // NCP
    0x01021997,                       // 9P
    0x00C36400,                       // Ceph
};

bool firstCharacterIs(const std::filesystem::path& file, char wanted)
{
    std::ifstream in(file);
    char c = 0;
    return in.get(c) && c == wanted;
}

} // namespace

StorageKind fileSystemKind(long type)
{
    // statfs's type is a signed word: compare the low 32 bits.
    const long magic = type & 0xFFFFFFFFL;
    if (magic == tmpfsMagic || magic == (ramfsMagic & 0xFFFFFFFFL)) return StorageKind::Memory;
    for (const long network : networkMagics)
        if (magic == (network & 0xFFFFFFFFL)) return StorageKind::Network;
    return StorageKind::Disk;
}

StorageKind blockDeviceKind(const std::filesystem::path& deviceFolder)
{
    std::error_code error;
    const std::filesystem::path device = std::filesystem::canonical(deviceFolder, error);
    if (error) return StorageKind::Disk;
    // A partition's removable flag is its disk's, one folder up.
    const std::filesystem::path disk = std::filesystem::exists(device / "partition", error) ? device.parent_path() : device;
    const std::string name = disk.filename().string();
    if (name.starts_with("zram") || (name.starts_with("ram") && name.size() > 3)) return StorageKind::Memory;
    if (firstCharacterIs(disk / "removable", '1')) return StorageKind::Removable;
    return StorageKind::Disk;
}

StorageKind storageOf(const std::filesystem::path& folder, const std::filesystem::path& sysBlock)
{
    struct statfs fileSystem{};
    struct stat status{};
    if (::statfs(folder.c_str(), &fileSystem) != 0 || ::stat(folder.c_str(), &status) != 0) return StorageKind::Unknown;
    const StorageKind kind = fileSystemKind(static_cast<long>(fileSystem.f_type));
    if (kind != StorageKind::Disk) return kind;
    const std::string device = std::to_string(major(status.st_dev)) + ":" + std::to_string(minor(status.st_dev));
    return blockDeviceKind(sysBlock / device);
}

} // namespace platform
