// Where the running program lives: the program folder holds its data files and engine programs.
#pragma once

#include <filesystem>

namespace platform {

// The folder of the running executable; throws "validation" when it cannot be found.
std::filesystem::path executableFolder();

} // namespace platform
