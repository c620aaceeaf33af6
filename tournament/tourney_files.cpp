#include "tournament/tourney_files.h"

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <system_error>

#include "core/text_util.h"
#include "platform/files.h"
#include "tournament/tourney_hooks.h"
#include "tournament/tourney_state.h"
#include "tournament/tourney_tables.h"
#include "tournament/tourney_text.h"

std::uint32_t savedRevision = 0;

namespace {
std::u16string foldedCase(const std::filesystem::path& path)
{
    std::u16string text = utf8ToWide(path.string());
    for (char16_t& c : text) c = static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

// journalPath is normalised; so is the path it is compared with.
bool isJournalPath(const std::filesystem::path& path)
{
    if (journalPath.empty()) return false;
    std::error_code error;
    const std::filesystem::path normal = std::filesystem::absolute(path, error).lexically_normal();
    return !error && foldedCase(normal) == foldedCase(journalPath);
}

bool anyGameLive(const Tourney& tourney)
{
    return std::any_of(tourney.games.begin(), tourney.games.end(), [](const TourneyGame& g) { return g.live != 0; });
}

// The first bytes of the file, fewer when it is shorter; empty when it cannot be read.
std::string leadingBytes(const std::filesystem::path& path, std::size_t count)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}
} // namespace

bool readTourneyFile(std::string_view bytes, Tourney& target)
{
    if (bytes.empty() || bytes.size() > maxTourneyTextBytes) return false;
    if (bytes.starts_with(utf8ByteOrderMark)) bytes.remove_prefix(utf8ByteOrderMark.size());
    Tourney read;
    if (!readTourney(bytes, read)) return false;
    // A game still played over Link when the file was saved can no longer be finished.
    for (const TourneyGame& game : read.games) {
        if (game.live && game.result == TourneyResult::None) return false;
    }
    for (TourneyGame& game : read.games) game.live = 0;
    target = std::move(read);
    return true;
}

bool saveTourneyFile(const std::filesystem::path& path, bool templateText)
{
    if (!templateText && anyGameLive(currentTourney)) return false;
    if (isJournalPath(path)) return false;
    if (!writeFileAtomically(path, writeTourney(currentTourney, false, templateText), false)) return false;
    if (!templateText) savedRevision = currentTourney.revision;
    return true;
}

bool openTourneyFile(const std::filesystem::path& path)
{
    if (isLinkHosting() || isLinkClient() || !journalPath.empty()) return false;
    // Only regular files: opening a named pipe to look at its first bytes would wait for a writer.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    if (leadingBytes(path, journalMagic.size()) == journalMagic) return recoverFromJournal(path);
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size == 0 || size > maxTourneyTextBytes) return false;
    const std::optional<std::string> bytes = platform::readRegularFile(path);
    Tourney opened;
    if (!bytes || !readTourneyFile(*bytes, opened)) return false;
    opened.revision = currentTourney.revision + 2;
    currentTourney = std::move(opened);
    currentResolved.revision = -1;
    ensureResolved();
    // Numbered as a commit numbers them: a game waiting without a table is never played by the
    // AI chain, and no later commit may come.
    assignTables(currentTourney);
    journalAndPublish();
    savedRevision = currentTourney.revision;
    return true;
}
