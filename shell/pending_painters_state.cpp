// The state the frame compositor shares with the painters still to come (shell/pending_painters.h),
// defined once here; the program's stand-ins and the test doubles supply only the painters.
#include "shell/pending_painters.h"

// Written by the settings page (game screens).
std::uint8_t showLegalMoves = 1;
// Written by board input when a drop is refused; a left press clears it.
std::int32_t dropHintReason = 0;

// Written by the tournament command handler (tournament screens).
std::int32_t tournamentDialog = 0;
// Written by the game panel's painter as it draws the orb; the scene clears it each frame.
OrbPlace panelOrb;

// Written by the text-entry box (shell).
std::uint8_t positionEntryMode = 0;
std::vector<std::u16string> enteredNames;

// Written by the Link code (Link games on the joining computer).
std::int32_t remoteDrawOffer = -1;
