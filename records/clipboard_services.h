// What the records need from the shell: the system clipboard. The shell defines it over the
// window's clipboard; tests define a recording double.
#pragma once

#include <string_view>

// Puts the text on the clipboard as Unicode text. A clipboard that cannot be opened or filled
// stays as it was; nothing is reported.
void copyTextToClipboard(std::u16string_view text);
