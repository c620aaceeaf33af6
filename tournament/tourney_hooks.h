// What the tournament needs from the layers that keep and share it: the crash-safe journal and
// the Link host. Each world links one provider of these.
#pragma once

#include <filesystem>

#include "tournament/tourney_model.h"

// True when no journal is open or the journal has written the tournament; false when it
// refuses (a live game's players changed or withdrew, or the write failed).
bool journalUpdate(const Tourney& tourney);

// Hands currentTourney to the Link peers when this computer hosts a Link session; nothing otherwise.
void publishTourney();

// Whether this computer hosts a Link session, or is connected to one; owned by Link (the
// shell's stand-ins answer until it is built).
bool isLinkHosting();
bool isLinkClient();

// Adopts the tournament of the journal file at path after a crash and goes on journalling
// there; false, with the journal closed again, when it cannot.
bool recoverFromJournal(const std::filesystem::path& path);
