#include "platform/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

#include "platform/utf_codec.h"

namespace platform {

namespace {

// A descriptor per call: iconv state is not shared between threads.
struct Converter {
    iconv_t handle;
    Converter(const char* to, const char* from) : handle(iconv_open(to, from))
    {
        if (handle == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("validation");
    }
    ~Converter() { iconv_close(handle); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
};

// How many bytes to pass over where a UTF-8 character cannot be converted: the whole character
// when it is well formed, so it gives one substitute, else the one stray byte.
std::size_t utf8Unconvertible(std::string_view rest)
{
    const auto lead = static_cast<unsigned char>(rest[0]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length > rest.size() || !isValidUtf8(rest.substr(0, length))) return 1;
    return length;
}

// A lead byte without a fitting trail byte: only the lead is dropped, the next byte may be text.
std::size_t cp932Unconvertible(std::string_view)
{
    return 1;
}

// Converts all of text; where a sequence cannot be converted, appends substitute and passes
// over the bytes that skip says (or the rest of an incomplete sequence at the end).
std::string convert(const char* to, const char* from, std::string_view text, std::string_view substitute,
                    std::size_t (*skip)(std::string_view))
{
    Converter converter(to, from);
    std::string out;
    char buffer[1024];
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(converter.handle, &in, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (done != static_cast<std::size_t>(-1)) break;
        if (error == E2BIG) continue;
        out.append(substitute);
        if (error == EINVAL) break; // an incomplete sequence at the very end
        const std::size_t skipped = skip(std::string_view(in, inLeft));
        in += skipped;
        inLeft -= skipped;
        // Start the next character from the initial shift state.
        iconv(converter.handle, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

} // namespace

std::string utf8ToCp932(std::string_view text)
{
    return convert("CP932", "UTF-8", text, "?", utf8Unconvertible);
}

std::string cp932ToUtf8(std::string_view bytes)
{
    return convert("UTF-8", "CP932", bytes, "\xEF\xBF\xBD", cp932Unconvertible);
}

} // namespace platform
