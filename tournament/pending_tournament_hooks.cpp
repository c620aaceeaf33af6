// Stand-in until the Link host publishes: this computer never hosts.
#include "tournament/tourney_hooks.h"

void publishTourney() {}
