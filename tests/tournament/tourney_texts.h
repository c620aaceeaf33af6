// The text tables the tournament's labels and exports read, in English.
#pragma once

#include "core/text_tables.h"

inline void loadTourneyTexts()
{
    languageIndex = 0;
    loadPracticeTexts();
    loadTournamentTexts();
    loadMiscTexts();
    loadGameTexts();
}
