#include "core/text_util.h"
#include "core/shell_services.h"
#include "records/game_clipboard.h"

void copyGameToClipboard()
{
    copyTextToClipboard(utf8ToWide(clipboardLineText()));
}
