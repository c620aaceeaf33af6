#include "tournament/tourney_journal.h"

#include <charconv>
#include <system_error>

#include "core/position_keys.h"
#include "core/rules_service.h"
#include "core/text_util.h"
#include "core/time_presets.h"
#include "platform/crypto/crypto_basics.h"
#include "platform/crypto/sealed_box.h"
#include "platform/storage_kind.h"
#include "tournament/tourney_files.h"
#include "tournament/tourney_hooks.h"
#include "tournament/tourney_state.h"
#include "tournament/tourney_text.h"

TourneyJournal journal;
std::filesystem::path journalKeyPath;

namespace {

bool isTourneyGame(const Tourney& tourney, std::int32_t index)
{
    return index >= 0 && index < static_cast<std::int32_t>(tourney.games.size());
}

// The live game may go on: its players are the game's in playing order and none has withdrawn.
bool fitsGame(const Tourney& tourney, std::int32_t index, const std::array<std::int32_t, 2>& players)
{
    const TourneyGame& game = tourney.games[static_cast<std::size_t>(index)];
    if (players != playingOrder(game)) return false;
    if (isTeamTourney(tourney) && game.bout < 0) return false;
    return !seatAbsent(tourney, index, 0) && !seatAbsent(tourney, index, 1);
}

void appendNumber(std::string& text, std::int64_t value)
{
    text += std::to_string(value);
}

// Reads the decimal number at the front of text and the one blank or LF after it.
struct LineReader {
    std::string_view text;

    bool number(std::int64_t& value)
    {
        const char* end = text.data() + text.size();
        const auto [next, error] = std::from_chars(text.data(), end, value);
        if (error != std::errc{} || next == text.data()) return false;
        text.remove_prefix(static_cast<std::size_t>(next - text.data()));
        return true;
    }
    bool word(std::string& value)
    {
        const std::size_t end = text.find_first_of(" \n");
        value = std::string(text.substr(0, end));
        text.remove_prefix(value.size());
        return !value.empty();
    }
    bool separator(char c)
    {
        if (text.empty() || text.front() != c) return false;
        text.remove_prefix(1);
        return true;
    }
};

bool userKey(platform::SealKey& key)
{
    const std::filesystem::path keyPath =
        journalKeyPath.empty() ? platform::userDataFolder() / "journal.key" : journalKeyPath;
    return platform::loadUserKey(keyPath, key);
}

// One live-game line after its eight numbers have been read; false when the line does not fit.
bool loadLiveGame(EngineContext& context, LineReader& line, const std::array<std::int64_t, 8>& fields,
                  const TimeControl& control)
{
    const auto [index, revision, clock0, clock1, result, reason, offer, count] = fields;
    if (count < 0 || count > maxJournalMoves || revision < count || result < 0 || result > 3) return false;
    if (index < 0 || index > INT32_MAX || !isTourneyGame(journal.tourney, static_cast<std::int32_t>(index)) ||
        journal.savedGames.count(static_cast<std::int32_t>(index)) != 0)
        return false;
    if (revision > INT32_MAX || reason < INT32_MIN || reason > INT32_MAX || offer < -1 || offer > 1) return false;
    const auto gameIndex = static_cast<std::int32_t>(index);
    const TourneyGame& entry = journal.tourney.games[static_cast<std::size_t>(gameIndex)];
    if (!entry.live || entry.bout < 0 || entry.white < 0 || entry.black < 0 ||
        entry.result != TourneyResult::None || !fitsGame(journal.tourney, gameIndex, playingOrder(entry)))
        return false;

    LiveGame game;
    game.id = gameIndex;
    game.kind = journal.tourney.gameKind;
    game.players = playingOrder(entry);
    game.result = static_cast<GameResult>(result);
    game.endReason = static_cast<EndReason>(reason);
    game.drawOffer = static_cast<std::int32_t>(offer);
    game.revision = static_cast<std::int32_t>(revision);
    game.clockMs = {clock0, clock1};
    game.incrementMs = static_cast<std::int64_t>(control.incrementSeconds) * 1000;
    game.byoyomiMs = static_cast<std::int64_t>(control.byoyomiSeconds) * 1000;
    game.clocksOn = control.baseSeconds != 0 || control.byoyomiSeconds != 0 ? 1 : 0;

    EngineRequest request;
    request.kind = static_cast<std::int32_t>(game.kind);
    for (;;) {
        game.position = queryPositionState(context, request);
        if (game.kind == GameKind::Chess) game.positionKeys.push_back(positionKey(game.position.positionText));
        if (static_cast<std::int64_t>(request.moves.size()) == count) break;
        std::string move;
        if (!line.separator(' ') || !line.word(move)) return false;
        if (game.position.result != GameResult::Running || findMoveIndex(game.position, move) < 0) return false;
        request.moves.push_back(std::move(move));
    }
    if (!line.separator('\n')) return false;
    // A line may record an end the position does not show (resignation, time, agreement).
    if (game.position.result != GameResult::Running && game.position.result != game.result) return false;
    game.moves = std::move(request.moves);
    journal.savedGames.emplace(gameIndex, std::move(game));
    return true;
}

} // namespace

std::array<std::int32_t, 2> playingOrder(const TourneyGame& game)
{
    return game.gote ? std::array<std::int32_t, 2>{game.black, game.white}
                     : std::array<std::int32_t, 2>{game.white, game.black};
}

std::string journalPlainText(const Tourney& tourney, const std::map<std::int32_t, LiveGame>& games)
{
    const std::string tourneyText = writeTourney(tourney, false, false);
    std::string text;
    appendNumber(text, tourney.revision);
    text += ' ';
    appendNumber(text, static_cast<std::int64_t>(tourneyText.size()));
    text += '\n';
    text += tourneyText;
    for (const auto& [index, game] : games) {
        appendNumber(text, index);
        for (const std::int64_t field :
             {std::int64_t{game.revision}, game.clockMs[0], game.clockMs[1],
              std::int64_t{static_cast<std::int32_t>(game.result)}, std::int64_t{game.endReason},
              std::int64_t{game.drawOffer}, static_cast<std::int64_t>(game.moves.size())}) {
            text += ' ';
            appendNumber(text, field);
        }
        for (const std::string& move : game.moves) text += ' ' + move;
        text += '\n';
    }
    return text;
}

bool startJournal(const std::filesystem::path& path)
{
    if (isLinkHosting() || isLinkClient()) return false;
    if (!journalOpen(path)) return false;
    if (journalUpdate(currentTourney)) {
        journalPath = journal.path;
        return true;
    }
    closeJournalLocked();
    return false;
}

void closeJournalLocked()
{
    const std::lock_guard<std::mutex> held(journal.lock);
    journalClose();
}

bool journalOpen(const std::filesystem::path& path)
{
    if (journalIsOpen() || path.empty()) return false;
    std::error_code error;
    const std::filesystem::path normal = std::filesystem::absolute(path, error).lexically_normal();
    if (error || !normal.has_filename() || utf8ToWide(normal.string()).size() > maxJournalPathUnits) return false;
    // Only a local disk that is not removable keeps the journal through a power cut.
    if (platform::storageOf(normal.parent_path()) != platform::StorageKind::Disk) return false;
    platform::FileLease lease;
    if (!platform::takeLease(normal.string() + std::string(journalLeaseSuffix), lease)) return false;
    journal.path = normal;
    journal.lease = std::move(lease);
    return true;
}

bool journalUpdate(const Tourney& tourney)
{
    const std::lock_guard<std::mutex> held(journal.lock);
    if (!journalIsOpen()) return true;
    std::map<std::int32_t, LiveGame> kept;
    for (auto& [index, game] : journal.savedGames) {
        if (!isTourneyGame(tourney, index)) continue;
        const TourneyGame& entry = tourney.games[static_cast<std::size_t>(index)];
        if (!entry.live || entry.result != TourneyResult::None) continue;
        if (!fitsGame(tourney, index, game.players)) return false;
        kept.emplace(index, game);
    }
    journal.savedGames = std::move(kept);
    journal.tourney = tourney;
    return journalWrite();
}

bool journalLiveGame(const LiveGame& game)
{
    const std::lock_guard<std::mutex> held(journal.lock);
    if (!journalIsOpen() || game.friendly) return true;
    if (!isTourneyGame(journal.tourney, game.id) ||
        !journal.tourney.games[static_cast<std::size_t>(game.id)].live ||
        !fitsGame(journal.tourney, game.id, game.players))
        return false;
    LiveGame copy = game;
    copy.seats = {0, 0};
    if (copy.clocksOn && !copy.moves.empty() && copy.result == GameResult::Running) {
        const std::uint64_t now = tickCount();
        const std::int32_t side = copy.position.sideToMove == 1 ? 1 : 0;
        copy.clockMs[static_cast<std::size_t>(side)] -=
            static_cast<std::int64_t>(now > copy.turnStartTick ? now - copy.turnStartTick : 0);
    }
    journal.savedGames[game.id] = std::move(copy);
    return journalWrite();
}

bool journalWrite()
{
    if (journal.failed) return false;
    std::string text = journalPlainText(journal.tourney, journal.savedGames);
    if (text == journal.lastText) return true;
    std::string sealed;
    if (text.size() > maxJournalPlainBytes || !journalProtect(text, sealed, true) ||
        !writeFileAtomically(journal.path, std::string(journalMagic) + sealed, true)) {
        journal.failed = 1;
        return false;
    }
    journal.lastText = std::move(text);
    return true;
}

bool journalProtect(std::string_view in, std::string& out, bool protect)
{
    platform::SealKey key{};
    if (!userKey(key)) return false;
    // The path binds the file to its place: a copy elsewhere does not open.
    const std::string context = journal.path.string();
    const bool ok = protect ? platform::sealBytes(key, in, context, out) : platform::openSealed(key, in, context, out);
    platform::wipeBytes(key.data(), key.size());
    return ok;
}

bool journalLoad()
{
    const std::optional<std::string> bytes = platform::readRegularFile(journal.path);
    if (!bytes || bytes->size() < minJournalFileBytes || bytes->size() > maxJournalFileBytes) return false;
    const std::string_view file = *bytes;
    if (!file.starts_with(journalMagic)) return false;
    std::string plain;
    if (!journalProtect(file.substr(journalMagic.size()), plain, false)) return false;
    return journalLoadText(plain);
}

bool journalLoadText(std::string_view plain)
{
    LineReader reader{plain};
    std::int64_t revision = 0;
    std::int64_t length = 0;
    if (!reader.number(revision) || revision < 0 || revision > maxJournalRevision || !reader.separator(' ') ||
        !reader.number(length) || length < 0 ||
        length > static_cast<std::int64_t>(maxTourneyTextBytes) || !reader.separator('\n') ||
        static_cast<std::size_t>(length) > reader.text.size())
        return false;
    if (!readTourney(reader.text.substr(0, static_cast<std::size_t>(length)), journal.tourney)) return false;
    reader.text.remove_prefix(static_cast<std::size_t>(length));
    journal.tourney.revision = static_cast<std::uint32_t>(revision);

    const TimeControl control = fixedPresetValues(journal.tourney.timeControl);
    EngineContext context;
    while (!reader.text.empty()) {
        std::array<std::int64_t, 8> fields{};
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if ((i > 0 && !reader.separator(' ')) || !reader.number(fields[i]))
                return false;
        }
        if (!loadLiveGame(context, reader, fields, control)) return false;
    }
    return true;
}

void journalClose()
{
    platform::releaseLease(journal.lease);
    journal.lease = {};
    journal.savedGames.clear();
    journal.tourney = Tourney{};
    journal.path.clear();
    journal.lastText.clear();
    journal.failed = 0;
    journalPath.clear();
}
