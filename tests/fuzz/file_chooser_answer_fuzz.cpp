// The file chooser's answer: the first byte picks its exit status, the second whether a default
// extension is added, the rest is what it wrote to standard output. A chosen path is absolute and
// is the output less its final line feed (with the extension when it had none); a cancel carries
// no path and is no failure; every other answer without a path is a failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/file_dialog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    static constexpr int statuses[] = {0, 1, 5, 255, -1};
    const int status = statuses[data[0] % 5];
    const std::string extension = data[1] % 2 == 0 ? std::string() : std::string("pgn");
    const std::string output(reinterpret_cast<const char*>(data + 2), size - 2);

    const platform::FileDialogResult result = platform::fileDialogResult(output, status, extension);
    if (result.failed && !result.path.empty()) std::abort();
    if (status == 1 && (result.failed || !result.path.empty())) std::abort();
    if (status != 0 && !result.path.empty()) std::abort();
    if (!result.path.empty()) {
        std::string text = output;
        if (!text.empty() && text.back() == '\n') text.pop_back();
        const std::string chosen = result.path.string();
        if (chosen.empty() || chosen[0] != '/') std::abort();
        if (chosen != text && chosen != text + "." + extension) std::abort();
    }
    if (status == 0 && result.path.empty() && !result.failed) std::abort();
    return 0;
}
