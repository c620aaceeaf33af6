// The shell services the host reaches in this tool: there is no window, so events stay queued
// until the tool takes them.
#include "core/shell_services.h"

void postWindowMessage(WindowHandle, std::uint32_t) {}
