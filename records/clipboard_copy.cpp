#include "core/text_util.h"
#include "records/clipboard_services.h"
#include "records/game_clipboard.h"

void copyGameToClipboard()
{
    copyTextToClipboard(utf8ToWide(clipboardLineText()));
}
