// The shell's side of what the records need: the system clipboard, owned by the main window.
#include "core/shell_services.h"

#include "core/shell_services.h"
#include "core/text_util.h"
#include "platform/window/native_window.h"

void copyTextToClipboard(std::u16string_view text)
{
    // Without the window there is no clipboard to own; a refused copy leaves it as it was.
    if (mainWindow) platform::setClipboardText(toUtf8(text));
}
