// The kind of storage a folder lies on: file system types, block devices as sysfs describes them
// (a small tree of our own stands in for /sys/dev/block), and the machine's own folders.
#include "platform/storage_kind.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/scratch_folder.h"

using platform::StorageKind;

namespace {

TEST(StorageKind, FileSystemTypes)
{
    const std::pair<long, StorageKind> cases[] = {
        {0xEF53, StorageKind::Disk},                              // ext4
        {0x9123683E, StorageKind::Disk},                          // btrfs
        {0x58465342, StorageKind::Disk},                          // xfs
        {0x794C7630, StorageKind::Disk},                          // overlay
        {0x01021994, StorageKind::Memory},                        // tmpfs
        {static_cast<long>(0x858458F6), StorageKind::Memory},     // ramfs
        {static_cast<long>(0xFFFFFFFF858458F6), StorageKind::Memory}, // ramfs, sign-extended
        {0x6969, StorageKind::Network},                           // NFS
        {static_cast<long>(0xFF534D42), StorageKind::Network},    // CIFS
        {static_cast<long>(0xFE534D42), StorageKind::Network},    // SMB2
        {0x517B, StorageKind::Network},                           // SMB
        {0x01021997, StorageKind::Network},                       // 9P
    };
    for (const auto& [type, kind] : cases) EXPECT_EQ(platform::fileSystemKind(type), kind) << std::hex << type;
}

TEST(StorageKind, BlockDevicesAsSysfsDescribesThem)
{
    const ScratchFolder sys;
    const auto device = [&](const std::string& path, const char* removable) {
        std::filesystem::create_directories(sys / path);
        if (removable != nullptr) std::ofstream(sys / path / "removable") << removable << "\n";
    };
    device("devices/usb/block/sdb", "1");
    device("devices/usb/block/sdb/sdb1", nullptr);
    std::ofstream(sys / "devices/usb/block/sdb/sdb1/partition") << "1\n";
    device("devices/pci/block/nvme0n1", "0");
    device("devices/pci/block/nvme0n1/nvme0n1p2", nullptr);
    std::ofstream(sys / "devices/pci/block/nvme0n1/nvme0n1p2/partition") << "2\n";
    device("devices/virtual/block/zram0", "0");
    device("devices/virtual/block/ram0", "0");
    device("devices/virtual/block/loop0", "0");
    const std::filesystem::path links = sys / "dev/block";
    std::filesystem::create_directories(links);
    const std::pair<const char*, const char*> numbers[] = {{"8:16", "devices/usb/block/sdb"},
                                                           {"8:17", "devices/usb/block/sdb/sdb1"},
                                                           {"259:2", "devices/pci/block/nvme0n1/nvme0n1p2"},
                                                           {"252:0", "devices/virtual/block/zram0"},
                                                           {"1:0", "devices/virtual/block/ram0"},
                                                           {"7:0", "devices/virtual/block/loop0"}};
    for (const auto& [number, target] : numbers) std::filesystem::create_directory_symlink(sys / target, links / number);

    const std::pair<const char*, StorageKind> cases[] = {
        {"8:16", StorageKind::Removable}, {"8:17", StorageKind::Removable}, {"259:2", StorageKind::Disk},
        {"252:0", StorageKind::Memory},   {"1:0", StorageKind::Memory},     {"7:0", StorageKind::Disk},
        {"0:42", StorageKind::Disk}, // no block device (an overlay or a btrfs subvolume): the file system decided
    };
    for (const auto& [number, kind] : cases) EXPECT_EQ(platform::blockDeviceKind(links / number), kind) << number;
}

TEST(StorageKind, TheMachinesOwnFolders)
{
    EXPECT_EQ(platform::storageOf("/no/such/folder"), StorageKind::Unknown);
    // The build's folder holds the program: a disk of this machine.
    EXPECT_EQ(platform::storageOf(TOVRIN_PROGRAM_DIR), StorageKind::Disk);
    // A shared-memory folder is a RAM file system wherever the system mounts one there.
    if (!std::filesystem::is_directory("/dev/shm")) GTEST_SKIP() << "this machine has no /dev/shm";
    EXPECT_EQ(platform::storageOf("/dev/shm"), StorageKind::Memory);
}

} // namespace
