// The prompt drawn over the dimmed scene while the text-entry box is open: a panel per entry
// kind with its title, the field the box sits on, hints, the names added so far and the
// prompt's buttons, which are then the only hit regions of the frame.
#pragma once

#include <string>
#include <vector>

void drawTextEntryPrompt();

// "✓  Added (n):  " and the last six names at most, joined by " · ".
std::u16string addedNamesLine(const std::vector<std::u16string>& names);
