#include "platform/crypto/crypto_basics.h"

#include <cerrno>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/random.h>

namespace platform {

bool systemRandom(void* out, std::size_t count)
{
    auto* bytes = static_cast<unsigned char*>(out);
    while (count > 0) {
        const ssize_t got = ::getrandom(bytes, count, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += got;
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

bool sha256Digest(std::string_view data, std::array<std::uint8_t, sha256Bytes>& digest)
{
    unsigned int length = 0;
    return EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr) == 1 &&
           length == sha256Bytes;
}

void wipeBytes(void* bytes, std::size_t count)
{
    if (count > 0) OPENSSL_cleanse(bytes, count);
}

void wipeText(std::string& text)
{
    wipeBytes(text.data(), text.size());
    text.clear();
}

} // namespace platform
