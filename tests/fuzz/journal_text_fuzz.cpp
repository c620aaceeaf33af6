// The journal's text once opened: a tournament and its live games, replayed. Whatever is refused
// or thrown, the reader never crashes, and what it accepts writes back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "tournament/tourney_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    journal.tourney = Tourney{};
    journal.savedGames.clear();
    bool accepted = false;
    try {
        accepted = journalLoadText(text);
    } catch (const std::exception&) {
        // Chess and shogi replays need Fairy, which the fuzzer does not start: a thrown failure.
        return 0;
    }
    if (accepted && journalPlainText(journal.tourney, journal.savedGames) != text) {
        // Numbers may be written with leading zeros; the text written back must read the same.
        const Tourney tourney = journal.tourney;
        const auto games = journal.savedGames;
        const std::string again = journalPlainText(tourney, games);
        journal.tourney = Tourney{};
        journal.savedGames.clear();
        if (!journalLoadText(again) || journal.tourney != tourney || journal.savedGames.size() != games.size())
            std::abort();
    }
    return 0;
}
