// The shell service the host and the client reach in this tool: there is no window, so events
// stay queued until the tool's stand-in for the UI takes them.
#include "core/shell_services.h"

void postWindowMessage(WindowHandle, std::uint32_t) {}
