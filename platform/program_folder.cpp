#include "platform/program_folder.h"

#include <stdexcept>
#include <system_error>

namespace platform {

std::filesystem::path executableFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || program.empty()) throw std::runtime_error("validation");
    return program.parent_path();
}

} // namespace platform
