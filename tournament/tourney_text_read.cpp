#include "tournament/tourney_text.h"

#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/live_game.h"
#include "core/text_util.h"
#include "tournament/tourney_resolve.h"
#include "tournament/tourney_standings.h"

namespace {
constexpr std::int64_t anyInt32Low = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t anyInt32High = std::numeric_limits<std::int32_t>::max();
// The lowest group-place source: the last place of the last group.
constexpr std::int32_t lowestSource = groupPlaceSource(maxGroups - 1, groupPlaceStride - 1);
// The custom preset is the user's own clock, not an event's.
constexpr std::int32_t maxTourneyTimeControl = customTimePreset - 1;
// No log entry names this game, seat or bout.
constexpr std::int32_t noEntry = std::numeric_limits<std::int32_t>::min();

// The fields of one line after its keyword, each after a single space.
struct FieldReader {
    std::string_view rest;
    bool more = false; // a field, possibly empty, is left

    // The next field as it stands; missing is an error.
    std::string_view word()
    {
        requireValid(more);
        const std::size_t blank = rest.find(' ');
        const std::string_view field = rest.substr(0, blank);
        more = blank != std::string_view::npos;
        rest = more ? rest.substr(blank + 1) : std::string_view{};
        return field;
    }
    // An optional '-' and digits, nothing else, within low..high.
    std::int64_t number(std::int64_t low, std::int64_t high)
    {
        const std::string_view field = word();
        std::int64_t value = 0;
        const char* end = field.data() + field.size();
        const auto [stop, error] = std::from_chars(field.data(), end, value);
        requireValid(error == std::errc{} && stop == end && value >= low && value <= high);
        return value;
    }
    std::int32_t int32(std::int64_t low, std::int64_t high) { return static_cast<std::int32_t>(number(low, high)); }
    // Checked once the whole text is read, when the counts are known.
    std::int32_t laterChecked() { return int32(anyInt32Low, anyInt32High); }
    // Any integer; non-zero sets the flag.
    std::uint8_t flag()
    {
        return number(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()) != 0 ? 1 : 0;
    }
    template <typename Enum> Enum enumeration(Enum last)
    {
        return static_cast<Enum>(int32(0, static_cast<std::int64_t>(last)));
    }
    std::u16string name(std::int32_t maximum)
    {
        return readNameField(more ? rest : std::string_view{}, static_cast<std::size_t>(maximum));
    }
    std::u16string nonEmptyName()
    {
        std::u16string cleaned = name(maxNameChars);
        requireValid(!cleaned.empty());
        return cleaned;
    }
};

std::int64_t lastIndex(std::size_t count)
{
    return static_cast<std::int64_t>(count) - 1;
}

bool isIndex(std::int32_t value, std::size_t count)
{
    return value >= 0 && static_cast<std::size_t>(value) < count;
}

struct ParseState {
    Tourney tourney;
    bool settingsRead = false;
};

void readSettings(ParseState& state, FieldReader& f)
{
    requireValid(!state.settingsRead);
    state.settingsRead = true;
    Tourney& t = state.tourney;
    t.format = f.enumeration(TourneyFormat::Duals);
    t.groups = f.int32(0, maxGroups);
    t.advance = f.int32(0, maxAdvance);
    t.boards = f.int32(0, maxTables);
    t.teamSize = f.int32(1, maxTeamSize);
    t.scoring = f.int32(0, lastIndex(scoringTable.size()));
    t.tieBreakOrder = f.int32(0, maxTieBreakOrder);
    t.tiedDualRule = f.enumeration(TiedDualRule::OrganizerDecides);
    t.linkGames = f.int32(0, 1);
    t.livePolicy = f.enumeration(LivePolicy::Nobody);
    t.thirdPlace = static_cast<std::uint8_t>(f.int32(0, 1));
    t.started = static_cast<std::uint8_t>(f.int32(0, 1));
    t.gameKind = f.enumeration(GameKind::Shogi);
    t.timeControl = f.int32(0, maxTourneyTimeControl);
}

void readTeam(Tourney& t, FieldReader& f)
{
    requireValid(t.teams.size() < static_cast<std::size_t>(maxTeams));
    TourneyTeam team;
    team.colour = f.int32(0, maxTeamColours - 1);
    team.captain = f.laterChecked();
    team.withdrawn = f.flag();
    team.name = f.nonEmptyName();
    t.teams.push_back(std::move(team));
}

void readPlayer(Tourney& t, FieldReader& f)
{
    requireValid(t.players.size() < static_cast<std::size_t>(maxPlayers));
    TourneyPlayer player;
    player.team = f.laterChecked();
    player.withdrawn = f.flag();
    player.present = f.flag();
    player.name = f.nonEmptyName();
    t.players.push_back(std::move(player));
}

void readBout(Tourney& t, FieldReader& f)
{
    requireValid(t.bouts.size() < static_cast<std::size_t>(maxBouts));
    // A winner or loser source (2b or 2b + 1) names an earlier bout b.
    const std::int64_t highestSource = 2 * static_cast<std::int64_t>(t.bouts.size()) - 1;
    Bout bout;
    bout.stage = f.enumeration(BoutStage::ThirdPlace);
    bout.round = f.int32(0, maxRound);
    bout.group = f.int32(-1, maxGroups - 1);
    bout.sourceA = f.int32(lowestSource, highestSource);
    bout.sourceB = f.int32(lowestSource, highestSource);
    bout.seedA = f.laterChecked();
    bout.seedB = f.laterChecked();
    bout.entrantA = f.laterChecked();
    bout.entrantB = f.laterChecked();
    bout.decision = f.int32(-1, 1);
    bout.conditional = f.flag();
    const bool groupStage = bout.stage == BoutStage::Group;
    requireValid((bout.group >= 0) == groupStage);
    // The reset replays the grand final: its side A comes from an earlier bout.
    requireValid(!bout.conditional || bout.sourceA >= 0);
    if (groupStage) {
        requireValid(bout.sourceA == sourceSeed && bout.sourceB == sourceSeed);
        requireValid(bout.seedA >= 0 && bout.seedB >= 0 && bout.seedA != bout.seedB);
    }
    t.bouts.push_back(std::move(bout));
}

void readGame(Tourney& t, FieldReader& f)
{
    requireValid(t.games.size() < static_cast<std::size_t>(maxGames));
    TourneyGame game;
    game.bout = f.laterChecked();
    game.board = f.int32(0, maxBoard);
    game.white = f.laterChecked();
    game.black = f.laterChecked();
    game.swapped = static_cast<std::uint8_t>(f.int32(0, 1));
    game.table = f.int32(0, maxTables);
    game.result = static_cast<TourneyResult>(f.int32(-1, static_cast<std::int64_t>(TourneyResult::DoubleForfeit)));
    game.revision = static_cast<std::uint32_t>(f.number(0, maxGameRevision));
    game.live = static_cast<std::uint8_t>(f.int32(0, 1));
    game.disputed = static_cast<std::uint8_t>(f.int32(0, 1));
    t.games.push_back(game);
}

void readLine(ParseState& state, std::string_view line)
{
    FieldReader f{line, true};
    const std::string_view keyword = f.word();
    Tourney& t = state.tourney;
    if (keyword == "settings") {
        readSettings(state, f);
    } else if (keyword == "title") {
        t.title = f.name(maxTitleChars);
    } else if (keyword == "team") {
        readTeam(t, f);
    } else if (keyword == "player") {
        readPlayer(t, f);
    } else if (keyword == "ai") {
        const std::int32_t player = f.int32(0, lastIndex(t.players.size())); // a player line read before
        t.players[static_cast<std::size_t>(player)].aiLevel = f.int32(1, maxAiLevel);
    } else if (keyword == "final") {
        t.final = f.laterChecked();
        t.finalReset = f.laterChecked();
        t.thirdPlaceBout = f.laterChecked();
        t.lowerFinal = f.laterChecked();
    } else if (keyword == "bout") {
        readBout(t, f);
    } else if (keyword == "game") {
        readGame(t, f);
    } else if (keyword == "gote") {
        requireValid(t.gameKind == GameKind::Shogi);
        TourneyGame& game = t.games[static_cast<std::size_t>(f.int32(0, lastIndex(t.games.size())))];
        requireValid(!game.gote);
        game.gote = 1;
    } else if (keyword == "log") {
        requireValid(t.log.size() < static_cast<std::size_t>(maxLogEntries));
        TourneyLogEntry entry;
        entry.kind = f.enumeration(LogKind::TeamWithdrawn);
        entry.index = f.int32(0, anyInt32High);
        entry.oldValue = f.laterChecked();
        entry.newValue = f.laterChecked();
        t.log.push_back(entry);
    } else {
        requireValid(false);
    }
}
void checkCrossReferences(const Tourney& t)
{
    const std::size_t entrants = isTeamTourney(t) ? t.teams.size() : t.players.size();
    const auto isEntrantOrNone = [&](std::int32_t value, std::int32_t lowest) {
        return value >= lowest && value <= lastIndex(entrants);
    };
    for (const TourneyPlayer& player : t.players) requireValid(player.team == -1 || isIndex(player.team, t.teams.size()));
    for (const TourneyTeam& team : t.teams) requireValid(team.captain == -1 || isIndex(team.captain, t.players.size()));
    for (const std::int32_t special : {t.final, t.finalReset, t.thirdPlaceBout, t.lowerFinal}) {
        requireValid(special == -1 || isIndex(special, t.bouts.size()));
    }
    for (const Bout& bout : t.bouts) {
        requireValid(isEntrantOrNone(bout.seedA, -1) && isEntrantOrNone(bout.seedB, -1));
        requireValid(isEntrantOrNone(bout.entrantA, entrantBye) && isEntrantOrNone(bout.entrantB, entrantBye));
    }
    for (const TourneyGame& game : t.games) {
        requireValid(game.bout == -1 || isIndex(game.bout, t.bouts.size()));
        for (const std::int32_t player : {game.white, game.black}) {
            requireValid(player == -1 || isIndex(player, t.players.size()));
        }
        requireValid(game.white < 0 || game.white != game.black);
    }
}

// Each bout's game list from the games' bout fields, in game order.
void rebuildBoutGames(Tourney& t)
{
    for (Bout& bout : t.bouts) bout.games.clear();
    for (std::size_t g = 0; g < t.games.size(); ++g) {
        const std::int32_t owner = t.games[g].bout;
        if (owner < 0) continue;
        std::vector<std::int32_t>& list = t.bouts[static_cast<std::size_t>(owner)].games;
        requireValid(list.size() < static_cast<std::size_t>(maxBoutGames));
        list.push_back(static_cast<std::int32_t>(g));
    }
}

bool belongsTo(const Tourney& t, std::int32_t player, std::int32_t team)
{
    return player < 0 || t.players[static_cast<std::size_t>(player)].team == team;
}

// A bout with games is paired with two different entrants and seats them as its format does.
void checkBoutGames(const Tourney& t)
{
    for (const Bout& bout : t.bouts) {
        if (bout.games.empty()) continue;
        requireValid(bout.entrantA >= 0 && bout.entrantB >= 0 && bout.entrantA != bout.entrantB);
        std::uint32_t boards = 0; // one bit per board
        for (const std::int32_t g : bout.games) {
            const TourneyGame& game = t.games[static_cast<std::size_t>(g)];
            const std::uint32_t bit = 1U << game.board;
            requireValid((boards & bit) == 0);
            boards |= bit;
            if (isTeamTourney(t)) {
                requireValid(belongsTo(t, game.white, seatEntrant(t, game, 0)) && belongsTo(t, game.black, seatEntrant(t, game, 1)));
            } else {
                requireValid(bout.games.size() == 1 && game.white == bout.entrantA && game.black == bout.entrantB &&
                             !game.swapped);
            }
        }
    }
}

void checkLog(const Tourney& t)
{
    for (const TourneyLogEntry& entry : t.log) {
        switch (entry.kind) {
        case LogKind::Result:
            requireValid(isIndex(entry.index, t.games.size()) && entry.oldValue >= -1 &&
                         entry.oldValue <= static_cast<std::int32_t>(TourneyResult::DoubleForfeit));
            break;
        case LogKind::PlayerWithdrawn:
            requireValid(isIndex(entry.index, t.players.size()));
            break;
        case LogKind::Substitution: {
            requireValid(isIndex(entry.index, t.games.size()));
            requireValid(entry.oldValue >= -1 && entry.oldValue <= 2 * substitutionSideStride - 1);
            const SubstitutionSeat seat = decodeSubstitution(entry.oldValue);
            requireValid(seat.player == -1 || isIndex(seat.player, t.players.size()));
            // Undo puts that player back into the seat: only a team member may sit there, and
            // only team matches have substitutes.
            const TourneyGame& game = t.games[static_cast<std::size_t>(entry.index)];
            if (game.bout >= 0) requireValid(isTeamTourney(t) && belongsTo(t, seat.player, seatEntrant(t, game, seat.side)));
            break;
        }
        case LogKind::DualDecision:
            requireValid(isIndex(entry.index, t.bouts.size()) && entry.oldValue >= -1 && entry.oldValue <= 1);
            break;
        case LogKind::TeamWithdrawn:
            requireValid(isIndex(entry.index, t.teams.size()));
            break;
        }
    }
}

void checkStart(const Tourney& t)
{
    if (t.started) {
        requireValid(!t.bouts.empty() && (t.finalReset < 0 || t.final >= 0));
    } else {
        requireValid(t.log.empty() && t.games.empty() && t.bouts.empty() && t.final == -1 && t.finalReset == -1);
    }
}

// Cuts the next line off text; the last line needs no LF.
std::string_view nextLine(std::string_view& text)
{
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.ends_with('\r')) return line.substr(0, line.size() - 1);
    return line;
}

// The line count the header declares after the version, -1 when it declares none (a text
// written before the count existed). Other words there are left for later versions.
std::int64_t declaredLineCount(FieldReader& header)
{
    if (!header.more || header.word() != tourneyLineCountWord) return -1;
    return header.number(0, maxTourneyTextLines);
}

// The newest entry of each kind and index (substitutions: and seat) holds the state the text
// holds, and while the log has never been trimmed a result or a decision has its entry. A text
// cut inside its log, or just before it, loses the newest entries, whose changes the games and
// bouts still show. Public texts carry no log and are not judged by one.
void checkLogMatchesState(const Tourney& t)
{
    if (t.log.empty()) return;
    std::vector<std::int32_t> result(t.games.size(), noEntry);
    std::vector<std::array<std::int32_t, 2>> seat(t.games.size(), {noEntry, noEntry});
    std::vector<std::int32_t> decision(t.bouts.size(), noEntry);
    std::vector<std::uint8_t> playerFlips(t.players.size(), 0);
    std::vector<std::uint8_t> teamFlips(t.teams.size(), 0);
    for (const TourneyLogEntry& entry : t.log) {
        const auto i = static_cast<std::size_t>(entry.index);
        switch (entry.kind) {
        case LogKind::Result: result[i] = entry.newValue; break;
        case LogKind::PlayerWithdrawn: playerFlips[i] = playerFlips[i] == 0 ? 1 : 0; break;
        case LogKind::Substitution: {
            const SubstitutionSeat entered = decodeSubstitution(entry.newValue);
            seat[i][static_cast<std::size_t>(entered.side)] = entered.player;
            break;
        }
        case LogKind::DualDecision: decision[i] = entry.newValue; break;
        case LogKind::TeamWithdrawn: teamFlips[i] = teamFlips[i] == 0 ? 1 : 0; break;
        }
    }
    // A full log drops its oldest entries, and with them what early changes were.
    const bool whole = t.log.size() < static_cast<std::size_t>(maxLogEntries);
    for (std::size_t g = 0; g < t.games.size(); ++g) {
        const TourneyGame& game = t.games[g];
        const auto stored = static_cast<std::int32_t>(game.result);
        requireValid(result[g] == noEntry ? !whole || stored < 0 : result[g] == stored);
        for (int side = 0; side < 2; ++side)
            requireValid(seat[g][static_cast<std::size_t>(side)] == noEntry ||
                         seat[g][static_cast<std::size_t>(side)] == seatPlayer(game, side));
    }
    for (std::size_t b = 0; b < t.bouts.size(); ++b)
        requireValid(decision[b] == noEntry ? !whole || t.bouts[b].decision < 0 : decision[b] == t.bouts[b].decision);
    if (!whole) return;
    for (std::size_t p = 0; p < t.players.size(); ++p) requireValid(playerFlips[p] == (t.players[p].withdrawn != 0 ? 1 : 0));
    for (std::size_t team = 0; team < t.teams.size(); ++team)
        requireValid(teamFlips[team] == (t.teams[team].withdrawn != 0 ? 1 : 0));
}

Tourney parseTourney(std::string_view text)
{
    FieldReader header{nextLine(text), true};
    requireValid(header.word() == tourneyTextMagic);
    header.number(tourneyTextVersion, tourneyTextVersion);
    const std::int64_t declaredLines = declaredLineCount(header);
    // Its last line must be whole: a cut inside a name or a number leaves a line that reads.
    requireValid(declaredLines < 0 || text.empty() || text.ends_with('\n'));

    ParseState state;
    std::size_t lines = 0;
    std::int64_t recordLines = 0;
    while (!text.empty()) {
        const std::string_view line = nextLine(text);
        requireValid(++lines <= maxTourneyTextLines && line.size() <= maxTourneyLineBytes);
        if (line.empty()) continue;
        readLine(state, line);
        ++recordLines;
    }
    requireValid(declaredLines < 0 || recordLines == declaredLines);
    requireValid(state.settingsRead);
    Tourney& t = state.tourney;
    checkCrossReferences(t);
    rebuildBoutGames(t);
    checkBoutGames(t);
    checkLog(t);
    checkStart(t);
    // Without the count, what the text declares must hold together: a text Tovrin wrote was
    // resolved before it was written, so resolving it again makes and detaches no game; one that
    // lost game lines gets them made afresh here, without their tables or results.
    std::optional<Tourney> asWritten;
    if (declaredLines < 0) {
        checkLogMatchesState(t);
        asWritten = t;
    }
    Resolved resolution;
    resolve(t, resolution);
    requireValid(resolution.firstConflict < 0 && !pairsAnEntrantWithItself(resolution));
    requireValid(!asWritten || *asWritten == t);
    return std::move(state.tourney);
}
} // namespace

bool readTourney(std::string_view text, Tourney& target)
{
    if (text.size() > maxTourneyTextBytes) return false;
    try {
        target = parseTourney(text);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

std::u16string cleanTourneyName(std::u16string_view name, std::size_t maximum)
{
    // The cut to the maximum can leave a blank at the end, which a second reading would trim.
    return cleanName(cleanName(name, maximum), maximum);
}

std::u16string readNameField(std::string_view rest, std::size_t maximum)
{
    return cleanTourneyName(utf8ToWide(rest.substr(0, 4 * maximum)), maximum);
}
