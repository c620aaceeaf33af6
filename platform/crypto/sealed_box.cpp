#include "platform/crypto/sealed_box.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/crypto/crypto_basics.h"

namespace platform {

namespace {
struct CipherFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

const unsigned char* bytesOf(std::string_view text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

bool addContext(EVP_CIPHER_CTX* cipher, std::string_view context, bool encrypt)
{
    if (context.empty()) return true;
    int length = 0;
    return encrypt ? EVP_EncryptUpdate(cipher, nullptr, &length, bytesOf(context), static_cast<int>(context.size())) == 1
                   : EVP_DecryptUpdate(cipher, nullptr, &length, bytesOf(context), static_cast<int>(context.size())) == 1;
}

// Reads exactly count bytes; false on a short file or an error.
bool readExactly(int fd, unsigned char* out, std::size_t count)
{
    while (count > 0) {
        const ssize_t got = ::read(fd, out, count);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        out += got;
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

bool writeExactly(int fd, const unsigned char* bytes, std::size_t count)
{
    while (count > 0) {
        const ssize_t put = ::write(fd, bytes, count);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        bytes += put;
        count -= static_cast<std::size_t>(put);
    }
    return true;
}

bool makeKeyFile(const std::filesystem::path& keyPath, SealKey& key)
{
    std::error_code error;
    std::filesystem::create_directories(keyPath.parent_path(), error);
    if (error) return false;
    ::chmod(keyPath.parent_path().c_str(), 0700);
    // A temporary name, then a link: two programs starting at once agree on one key.
    const std::string tempName = keyPath.string() + ".new-" + std::to_string(::getpid());
    const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    SealKey made{};
    const bool written = systemRandom(made.data(), made.size()) && writeExactly(fd, made.data(), made.size()) &&
                         ::fsync(fd) == 0;
    ::close(fd);
    const bool linked = written && (::link(tempName.c_str(), keyPath.c_str()) == 0 || errno == EEXIST);
    ::unlink(tempName.c_str());
    wipeBytes(made.data(), made.size());
    // Whoever won the race, the key is the file's.
    return linked && loadUserKey(keyPath, key);
}
} // namespace

bool sealBytes(const SealKey& key, std::string_view plain, std::string_view context, std::string& sealed)
{
    if (plain.size() > static_cast<std::size_t>(INT32_MAX - 64) || context.size() > static_cast<std::size_t>(INT32_MAX))
        return false;
    std::string out(sealNonceBytes + plain.size() + sealTagBytes, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    if (!systemRandom(nonce, sealNonceBytes)) return false;
    const Cipher cipher(EVP_CIPHER_CTX_new());
    int length = 0;
    if (!cipher || EVP_EncryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) != 1 ||
        !addContext(cipher.get(), context, true) ||
        EVP_EncryptUpdate(cipher.get(), nonce + sealNonceBytes, &length, bytesOf(plain), static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(cipher.get(), nonce + sealNonceBytes + length, &length) != 1 ||
        EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(sealTagBytes),
                            nonce + sealNonceBytes + plain.size()) != 1)
        return false;
    sealed = std::move(out);
    return true;
}

bool openSealed(const SealKey& key, std::string_view sealed, std::string_view context, std::string& plain)
{
    if (sealed.size() < sealOverheadBytes || sealed.size() > static_cast<std::size_t>(INT32_MAX) ||
        context.size() > static_cast<std::size_t>(INT32_MAX))
        return false;
    const std::size_t bodySize = sealed.size() - sealOverheadBytes;
    const unsigned char* nonce = bytesOf(sealed);
    std::string out(bodySize, '\0');
    auto* body = reinterpret_cast<unsigned char*>(out.data());
    std::array<unsigned char, sealTagBytes> tag{};
    std::copy_n(nonce + sealNonceBytes + bodySize, sealTagBytes, tag.begin());
    const Cipher cipher(EVP_CIPHER_CTX_new());
    int length = 0;
    if (!cipher || EVP_DecryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) != 1 ||
        !addContext(cipher.get(), context, false) ||
        EVP_DecryptUpdate(cipher.get(), body, &length, nonce + sealNonceBytes, static_cast<int>(bodySize)) != 1 ||
        EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(sealTagBytes), tag.data()) != 1 ||
        EVP_DecryptFinal_ex(cipher.get(), body + length, &length) != 1) {
        wipeText(out);
        return false;
    }
    plain = std::move(out);
    return true;
}

std::filesystem::path userDataFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') return std::filesystem::path(dataHome) / "tovrin";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::filesystem::path(home) / ".local" / "share" / "tovrin";
    return {};
}

bool loadUserKey(const std::filesystem::path& keyPath, SealKey& key)
{
    if (keyPath.empty() || !keyPath.is_absolute()) return false;
    const int fd = ::open(keyPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno == ENOENT && makeKeyFile(keyPath, key);
    struct stat info{};
    unsigned char extra = 0;
    const bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                    (info.st_mode & 077) == 0 && info.st_size == static_cast<off_t>(sealKeyBytes) &&
                    readExactly(fd, key.data(), key.size()) && ::read(fd, &extra, 1) == 0;
    ::close(fd);
    if (!ok) wipeBytes(key.data(), key.size());
    return ok;
}

} // namespace platform
