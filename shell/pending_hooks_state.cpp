// The data the window shares with the parts still to come (shell/pending_hooks.h), defined once
// here; the program's stand-ins and the test doubles supply only the functions.
#include "shell/pending_hooks.h"

// Written by the board-setup panel's palette commands (game screens).
std::uint8_t paletteDragActive = 0;
// Written by the tournament screens when a result is entered and by the spectator display's page turn.
std::int64_t resultFlashTick = 0;
std::int64_t spectatorPageTick = 0;
// Written by board input when a shogi promotion is forced (game screens).
std::int64_t promotionToastTime = 0;
// Written by the settings page and the analysis panel (game screens).
std::int32_t userArrowColour = 0;
// Written by the text-entry box as it opens and closes (shell).
TextEntryKind textEntryKind = TextEntryKind::None;
// Written by the text-entry box (shell) and the Link tab (Link screens).
std::string invitationText;
std::u16string aliasText;
std::int32_t linkRequestedRole = 0;
