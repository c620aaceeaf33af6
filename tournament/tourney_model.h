// The tournament record: settings, roster, every bout of every stage, every game and the undo
// log. Nothing derived is stored here; who meets whom and who is ahead is recomputed from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/game_types.h"

// What the tournament text accepts; the roster edits and the start keep within it.
inline constexpr std::int32_t maxTitleChars = 60;
inline constexpr std::int32_t maxNameChars = 40;
inline constexpr std::int32_t maxPlayers = 512;
inline constexpr std::int32_t maxTeams = 64;
inline constexpr std::int32_t maxBouts = 8192;
inline constexpr std::int32_t maxGames = 40000;
inline constexpr std::int32_t maxLogEntries = 100000;
inline constexpr std::int32_t maxBoutGames = 16;
inline constexpr std::int32_t maxGroups = 16;
inline constexpr std::int32_t maxGroupSize = 64;
inline constexpr std::int32_t maxTeamSize = 16;
inline constexpr std::int32_t maxAdvance = 8;
inline constexpr std::int32_t maxTeamColours = 8;
inline constexpr std::int32_t maxAiLevel = 5;
inline constexpr std::int32_t maxTables = 999; // table numbers run from 1; 0 is no table
inline constexpr std::int32_t maxRound = 64;
inline constexpr std::int32_t maxBoard = 16;    // a game's board within its bout
inline constexpr std::int32_t maxTieBreakOrder = 2;
inline constexpr std::uint32_t maxGameRevision = 1'000'000'000;

enum class TourneyFormat : std::int32_t {
    Knockout = 0,    // single elimination
    BloodRounds = 1, // double elimination
    Gauntlet = 2,    // round robin in groups, optionally followed by a knockout
    Duals = 3,       // team matches board by board
};

enum class BoutStage : std::int32_t {
    Group = 0,
    Bracket = 1,      // the upper bracket in Blood Rounds
    LowerBracket = 2,
    GrandFinal = 3,
    GrandFinalReset = 4,
    ThirdPlace = 5,
};

enum class TourneyResult : std::int32_t {
    None = -1,
    WhiteWins = 0,
    Draw = 1,
    BlackWins = 2,
    WhiteWinsByForfeit = 3,
    BlackWinsByForfeit = 4,
    DoubleForfeit = 5,
};

enum class BoutOutcome : std::int32_t {
    Pending = -1,
    SideA = 0, // side A goes through (or wins)
    SideB = 1,
    Drawn = 2, // group stage only
    Void = 3,
};

enum class LogKind : std::int32_t {
    Result = 0,          // index = game
    PlayerWithdrawn = 1, // index = player
    Substitution = 2,    // index = game
    DualDecision = 3,    // index = bout
    TeamWithdrawn = 4,   // index = team
};

// Who may watch live tournament games over Link; scorekeepers and the game's own players always may.
enum class LivePolicy : std::int32_t { Everyone = 0, SpectatorsOnly = 1, Nobody = 2 };

// A tied team match outside the group stage.
enum class TiedDualRule : std::int32_t { TopBoardDecides = 0, OrganizerDecides = 1 };

// Entrant values of a bout side: an entrant index (player, or team in Duals), or one of these.
inline constexpr std::int32_t entrantUnknown = -1;
inline constexpr std::int32_t entrantBye = -2;

// Where a bout side's entrant comes from: sourceSeed takes the side's seed field; n >= 0 is the
// winner (2b) or loser (2b + 1) of the earlier bout b; n <= -2 is a group place.
inline constexpr std::int32_t sourceSeed = -1;
inline constexpr std::int32_t groupPlaceStride = 64; // places per group in a group-place source

constexpr std::int32_t winnerSource(std::int32_t bout) { return 2 * bout; }
constexpr std::int32_t loserSource(std::int32_t bout) { return 2 * bout + 1; }
constexpr std::int32_t groupPlaceSource(std::int32_t group, std::int32_t place)
{
    return -2 - (group * groupPlaceStride + place);
}

struct TourneyPlayer {
    std::u16string name;        // 1..40 characters, cleaned
    std::int32_t team = -1;     // team index, -1 none
    std::uint8_t withdrawn = 0;
    std::uint8_t present = 1;   // checked in
    std::int32_t aiLevel = 0;   // 0 a person, 1..5 an AI player of that level

    friend bool operator==(const TourneyPlayer&, const TourneyPlayer&) = default;
};

struct TourneyTeam {
    std::u16string name;         // 1..40 characters, cleaned
    std::int32_t colour = 0;     // 0..7
    std::int32_t captain = -1;   // player index, -1 none
    std::uint8_t withdrawn = 0;

    friend bool operator==(const TourneyTeam&, const TourneyTeam&) = default;
};

// One pairing of two sides, A and B.
struct Bout {
    BoutStage stage = BoutStage::Group;
    std::int32_t round = 0;  // within the stage, from 0
    std::int32_t group = -1; // group index in the group stage, -1 elsewhere
    std::int32_t sourceA = sourceSeed;
    std::int32_t sourceB = sourceSeed;
    std::int32_t seedA = -1; // taken when the source is sourceSeed; -1 there is a bye
    std::int32_t seedB = -1;
    // The pairing the games were made for: entrant, entrantUnknown or entrantBye.
    std::int32_t entrantA = entrantUnknown;
    std::int32_t entrantB = entrantUnknown;
    std::int32_t decision = -1;     // organiser's decision of a tied team match: -1 none, 0 side A, 1 side B
    std::uint8_t conditional = 0;   // played only when needed (the grand-final reset)
    std::vector<std::int32_t> games{}; // in game-index order, at most maxBoutGames

    friend bool operator==(const Bout&, const Bout&) = default;
};

struct TourneyGame {
    std::int32_t bout = -1;  // -1: detached from its bout when the bout was re-paired
    std::int32_t board = 0;  // board within the bout, 0 outside Duals
    std::int32_t white = -1; // player index, -1 an empty seat
    std::int32_t black = -1;
    std::uint8_t swapped = 0; // white is side B's player (Duals, odd boards)
    std::int32_t table = 0;   // 0 none
    TourneyResult result = TourneyResult::None;
    std::uint32_t revision = 0; // raised on every change of this game
    std::uint8_t live = 0;      // played over Link
    std::uint8_t disputed = 0;
    std::uint8_t gote = 0;      // shogi replay of a drawn game: black moves first

    friend bool operator==(const TourneyGame&, const TourneyGame&) = default;
};

struct TourneyLogEntry {
    LogKind kind = LogKind::Result;
    std::int32_t index = 0;
    std::int32_t oldValue = 0;
    std::int32_t newValue = 0;

    friend bool operator==(const TourneyLogEntry&, const TourneyLogEntry&) = default;
};

// A seat in a substitution's log values: side 0 the white seat, 1 the black seat; player -1 is
// an empty seat. Encoded as side * 1024 + player, so an empty black seat is 1023.
struct SubstitutionSeat {
    int side = 0;
    std::int32_t player = -1;

    friend bool operator==(const SubstitutionSeat&, const SubstitutionSeat&) = default;
};
inline constexpr std::int32_t substitutionSideStride = 1024;

constexpr std::int32_t encodeSubstitution(SubstitutionSeat seat)
{
    return seat.side * substitutionSideStride + seat.player;
}
constexpr SubstitutionSeat decodeSubstitution(std::int32_t value)
{
    const int side = value >= substitutionSideStride - 1 ? 1 : 0;
    return {side, value - side * substitutionSideStride};
}

// A whole event. A plain value: operations copy it whole, edit the copy and commit it.
struct Tourney {
    TourneyFormat format = TourneyFormat::Knockout;
    std::int32_t groups = 1;  // Gauntlet: 0 and 1 both mean one group; Duals: 0 means no group stage
    std::int32_t advance = 0; // places per group that go on to a knockout; 0 none
    std::int32_t boards = 0;  // tables available at once, 0 unlimited
    std::int32_t teamSize = 4;
    std::int32_t scoring = 0;       // row of the scoring table
    std::int32_t tieBreakOrder = 0; // row of the tie-break orders (individual formats)
    TiedDualRule tiedDualRule = TiedDualRule::TopBoardDecides;
    std::int32_t linkGames = 1;
    LivePolicy livePolicy = LivePolicy::Everyone;
    GameKind gameKind = GameKind::Chess;
    std::int32_t timeControl = 11; // index into the time-control presets
    std::uint8_t thirdPlace = 0;   // single-elimination brackets only
    std::uint8_t started = 0;
    std::u16string title;
    std::vector<TourneyPlayer> players;
    std::vector<TourneyTeam> teams;
    std::vector<Bout> bouts;
    std::vector<TourneyGame> games;
    std::vector<TourneyLogEntry> log; // oldest first
    std::int32_t final = -1;          // in Blood Rounds the grand final
    std::int32_t finalReset = -1;
    std::int32_t thirdPlaceBout = -1;
    std::int32_t lowerFinal = -1;
    std::uint32_t revision = 0;       // raised by every change; only grows while the program runs

    friend bool operator==(const Tourney&, const Tourney&) = default;
};

inline bool isTeamTourney(const Tourney& tourney) { return tourney.format == TourneyFormat::Duals; }

// Side 0 is A, side 1 is B.
inline std::int32_t boutSource(const Bout& bout, int side) { return side == 0 ? bout.sourceA : bout.sourceB; }
inline std::int32_t boutSeed(const Bout& bout, int side) { return side == 0 ? bout.seedA : bout.seedB; }

// The player in a seat: colour 0 the white seat, 1 the black seat.
inline std::int32_t seatPlayer(const TourneyGame& game, int colour) { return colour == 0 ? game.white : game.black; }
inline std::int32_t& seatPlayer(TourneyGame& game, int colour) { return colour == 0 ? game.white : game.black; }

// False for an index outside the teams.
bool teamWithdrawn(const Tourney& tourney, std::int32_t team);

// The entrant of the bout a seat plays for (in Duals the seat's team); the game has a bout.
std::int32_t seatEntrant(const Tourney& tourney, const TourneyGame& game, int colour);

// A seat is absent when it is empty, its player is withdrawn or, in Duals, its team is withdrawn.
bool seatAbsent(const Tourney& tourney, std::int32_t game, int colour);

// The stored result, or else the forfeit that absences give.
TourneyResult effectiveResult(const Tourney& tourney, std::int32_t game);

// Points one colour (0 white, 1 black) takes from one game: 1, 1/2 or 0.
float boardPoints(TourneyResult result, int colour);

// Highest group of a group-stage bout plus one; 0 without a group stage.
std::int32_t groupCount(const Tourney& tourney);
