// Tournament texts from files, the journal and Link peers: the reader takes any bytes. A refused
// text leaves the target as it was; an accepted one is written back, in every variant, to a text
// that reads again, the full text as the same tournament. Taking back its log entries one by one
// must leave tournaments whose texts read too, so a hostile log cannot make a file or journal
// that no longer opens.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tournament/tourney_commit.h"
#include "tournament/tourney_state.h"
#include "tournament/tourney_text.h"

namespace {
// Undo of hostile logs is checked for the newest few entries.
constexpr int undoSteps = 4;

void requireReadsBack(const Tourney& tourney)
{
    for (const bool publicText : {false, true}) {
        for (const bool templateText : {false, true}) {
            Tourney again;
            if (!readTourney(writeTourney(tourney, publicText, templateText), again)) std::abort();
            if (!publicText && !templateText && !(again == tourney)) std::abort();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Tourney target;
    target.title = u"untouched";
    target.revision = 9;
    const Tourney untouched = target;
    if (!readTourney(text, target)) {
        if (!(target == untouched)) std::abort();
        return 0;
    }
    if (target.revision != 0) std::abort();
    requireReadsBack(target);

    currentTourney = std::move(target);
    currentResolved.revision = -1;
    for (int step = 0; step < undoSteps && undoLast(); ++step) {
        Tourney installed = currentTourney;
        installed.revision = 0;
        requireReadsBack(installed);
    }
    return 0;
}
