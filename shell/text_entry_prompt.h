// The prompt drawn over the dimmed scene while the text-entry box is open: a panel per entry
// kind with its title, the field the box sits on, hints, the names added so far and the
// prompt's buttons, which are then the only hit regions of the frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

void drawTextEntryPrompt();

// "✓  Added (n):  " and the last six names at most, joined by " · ".
std::u16string addedNamesLine(const std::vector<std::u16string>& names);

// The organiser's report of names put on the roster: "Added" and the count, then " / " and how
// many were offered when some were left out ("Added 512 / 600"); a mark before it says which.
std::u16string namesAddedText(std::int32_t added, std::int32_t offered);
// Whether the names report on the status line is still shown at this tick (milliseconds).
bool namesReportShown(std::int64_t now);
