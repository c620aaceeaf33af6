// What the tournament needs from the layers that keep and share it: the crash-safe journal and
// the Link host. Each world links one provider of these.
#pragma once

#include "tournament/tourney_model.h"

// True when no journal is open or the journal has written the tournament; false when it
// refuses (a live game's players changed or withdrew, or the write failed).
bool journalUpdate(const Tourney& tourney);

// Hands currentTourney to the Link peers when this computer hosts a Link session; nothing otherwise.
void publishTourney();
