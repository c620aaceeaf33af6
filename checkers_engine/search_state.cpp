#include "checkers_engine/search_state.h"

SearchThreadState mainSearchState;
bool endgameDbInUse = false;
