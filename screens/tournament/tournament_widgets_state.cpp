#include "screens/tournament/tournament_widgets.h"

std::int32_t resultFlashGame = -1;
std::int32_t forfeitChoiceGame = -1;
std::uint8_t followingRemoteTourney = 0;
