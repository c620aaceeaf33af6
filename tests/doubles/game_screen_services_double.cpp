#include "tests/doubles/recording.h"

void resetPanelCounters()
{
    ++serviceCalls.panelCounterResets;
}
