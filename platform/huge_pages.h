// Asking the kernel to back a large table with huge pages: the checkers search probes its tables at
// random, and with small pages most probes also miss the address-translation cache.
#pragma once

#include <cstddef>

namespace platform {

// Advice only, for memory not yet written: the whole pages inside [data, data + bytes) are backed
// by huge pages when first touched, where the system allows it. Nothing changes otherwise.
void adviseHugePages(void* data, std::size_t bytes);

} // namespace platform
