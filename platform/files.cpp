#include "platform/files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
bool writeAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool syncFolderOf(const std::filesystem::path& target)
{
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
} // namespace

std::optional<std::string> readRegularFile(const std::filesystem::path& path)
{
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused right after.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

bool takeLease(const std::filesystem::path& leasePath, FileLease& lease)
{
    // A holder may unlink the file between our open and our lock; then the lock
    // sits on a dead file and we try again on the new one.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // O_NOFOLLOW: a planted link must not make us lock (and later unlink) some other file.
        const int fd = ::open(leasePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return false;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        struct stat held{}, named{};
        if (::fstat(fd, &held) == 0 && ::stat(leasePath.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            lease.fd = fd;
            lease.path = leasePath;
            return true;
        }
        ::close(fd);
    }
    return false;
}

void releaseLease(FileLease& lease)
{
    if (lease.fd < 0) return;
    ::unlink(lease.path.c_str());
    ::close(lease.fd);
    lease.fd = -1;
    lease.path.clear();
}

bool replaceFileDurably(const std::filesystem::path& target, const std::filesystem::path& tempPath,
                        std::string_view bytes)
{
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(tempPath.c_str(), target.c_str()) == 0) {
        // The rename is durable only once the folder itself is synced; the data already is.
        syncFolderOf(target);
        return true;
    }
    ::unlink(tempPath.c_str());
    return false;
}

bool makeFifo(const std::filesystem::path& path)
{
    return ::mkfifo(path.c_str(), 0600) == 0;
}

int processId()
{
    return static_cast<int>(::getpid());
}

} // namespace platform
