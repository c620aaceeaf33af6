#include "records/shogi_record_file.h"

#include <algorithm>

#include "platform/cp932.h"
#include "platform/utf_codec.h"
#include "records/csa_record.h"
#include "records/kif_record.h"

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool hasGameFileExtension(const std::filesystem::path& path, std::string_view extension)
{
    const std::string name = path.string();
    if (name.size() < extension.size()) return false;
    return std::equal(extension.begin(), extension.end(), name.end() - static_cast<std::ptrdiff_t>(extension.size()),
                      [](char a, char b) { return lower(a) == lower(b); });
}

std::string shogiRecordBytes(const std::filesystem::path& path)
{
    if (hasGameFileExtension(path, ".csa")) return writeCsa();
    if (hasGameFileExtension(path, ".kifu")) return std::string(byteOrderMark) + writeKif();
    if (hasGameFileExtension(path, ".kif")) {
        std::string bytes = platform::utf8ToCp932(writeKif());
        constexpr std::string_view declared = "encoding=UTF-8";
        const std::size_t at = bytes.find(declared);
        if (at != std::string::npos) bytes.replace(at, declared.size(), "encoding=Shift_JIS");
        return bytes;
    }
    return {};
}

std::string decodeKifBytes(std::string_view bytes)
{
    if (bytes.starts_with(byteOrderMark)) bytes.remove_prefix(byteOrderMark.size());
    if (platform::isValidUtf8(bytes)) return std::string(bytes);
    return platform::cp932ToUtf8(bytes);
}
