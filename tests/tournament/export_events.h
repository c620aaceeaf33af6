// Events of each format for the export tests: hostile names (markup, formulas, quotes), results
// entered by a fixed rule, some games still open, and tables numbered.
#pragma once

#include <string>
#include <vector>

#include "tests/tournament/tourney_builders.h"

// Names a spreadsheet or a browser must not run.
inline const std::vector<std::u16string> hostileNames = {
    u"<b>Ada</b> & \"Bo\"", u"=SUM(A1)", u"-Dash", u"@cmd", u"+Plus", u"O'Neil <script>x</script>"};

// Resolves, then enters a result into every game still waiting between two present players,
// `passes` times: black wins every third game, a group game every fifth is drawn, white wins
// the rest.
inline void enterResults(Tourney& tourney, int passes)
{
    for (int pass = 0; pass < passes; ++pass) {
        resolved(tourney);
        for (std::size_t g = 0; g < tourney.games.size(); ++g) {
            TourneyGame& game = tourney.games[g];
            const auto index = static_cast<std::int32_t>(g);
            if (game.bout < 0 || effectiveResult(tourney, index) != TourneyResult::None) continue;
            const bool group = tourney.bouts[static_cast<std::size_t>(game.bout)].stage == BoutStage::Group;
            game.result = g % 3 == 0 ? TourneyResult::BlackWins
                          : group && g % 5 == 0 ? TourneyResult::Draw
                                               : TourneyResult::WhiteWins;
        }
    }
    resolved(tourney);
}

// The roster with the hostile names first, then "P7", ...
inline Tourney hostileRoster(TourneyFormat format, std::int32_t players, std::int32_t teams = 0)
{
    Tourney tourney = makeRoster(format, players, teams);
    for (std::size_t p = 0; p < hostileNames.size() && p < tourney.players.size(); ++p) tourney.players[p].name = hostileNames[p];
    tourney.title = u"<b>Spring</b> Cup & \"Friends\"";
    return tourney;
}

// Knockout of six (two byes) with a third-place match, the first round played.
inline Tourney knockoutExportEvent()
{
    Tourney tourney = hostileRoster(TourneyFormat::Knockout, 6);
    tourney.thirdPlace = 1;
    tourney.players[5].aiLevel = 2;
    startTourney(tourney);
    enterResults(tourney, 1);
    return tourney;
}

// Blood Rounds of five, a player withdrawn, two rounds played.
inline Tourney bloodRoundsExportEvent()
{
    Tourney tourney = hostileRoster(TourneyFormat::BloodRounds, 5);
    tourney.gameKind = GameKind::Checkers;
    startTourney(tourney);
    enterResults(tourney, 2);
    tourney.players[4].withdrawn = 1;
    return tourney;
}

// Gauntlet of seven in two groups, the best of each going on to a final; all group games played.
inline Tourney gauntletExportEvent()
{
    Tourney tourney = hostileRoster(TourneyFormat::Gauntlet, 7);
    tourney.groups = 2;
    tourney.advance = 1;
    tourney.title.clear(); // the export falls back on "Tournament"
    startTourney(tourney);
    enterResults(tourney, 1);
    return tourney;
}

// Duals of two teams of four in one group, with a hostile team name; half the boards played.
inline Tourney dualsExportEvent()
{
    Tourney tourney = hostileRoster(TourneyFormat::Duals, 8, 3);
    tourney.teams[0].name = u"=HYPERLINK(\"x\")";
    tourney.teamSize = 2;
    tourney.groups = 1;
    tourney.gameKind = GameKind::Shogi;
    startTourney(tourney);
    resolved(tourney);
    for (std::size_t g = 0; g < tourney.games.size(); g += 2) tourney.games[g].result = TourneyResult::Draw;
    resolved(tourney);
    return tourney;
}
