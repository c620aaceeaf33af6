// The shell service the client reaches in this tool: there is no window, so a posted event
// wakes the tool's loop instead.
#include "core/shell_services.h"
#include "tools/link-client/link_client_tool.h"

void postWindowMessage(WindowHandle, std::uint32_t)
{
    platform::signalWakeEvent(toolWake);
}
