// What Link needs from the application shell. The shell defines these: the clipboard belongs
// to the window, and Link must not pull the window library into the network code and its tests.
#pragma once

#include <string_view>

// Puts the text on the clipboard as Unicode text (the Link tab copies an invitation with it,
// `invitationUrl` widened). Nothing is reported.
void copyTextToClipboard(std::u16string_view text);
