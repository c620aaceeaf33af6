// Tournament files from disk: any bytes. A refused file leaves the target as it was; an
// accepted one has no live game left and writes back to a text that reads as the same event.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tournament/tourney_files.h"
#include "tournament/tourney_hooks.h"
#include "tournament/tourney_text.h"

// This world hosts no Link session and joins none (the tournament's stand-ins give the rest).
bool isLinkHosting()
{
    return false;
}
bool isLinkClient()
{
    return false;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Tourney target;
    target.title = u"untouched";
    target.revision = 9;
    const Tourney untouched = target;
    if (!readTourneyFile(bytes, target)) {
        if (!(target == untouched)) std::abort();
        return 0;
    }
    for (const TourneyGame& game : target.games) {
        if (game.live) std::abort();
    }
    Tourney again;
    if (!readTourney(writeTourney(target, false, false), again) || !(again == target)) std::abort();
    return 0;
}
