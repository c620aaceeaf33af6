// The tournament text: the exact lines the writer emits, its variants, and a reader that takes
// back what was written and refuses everything else whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/tournament/tourney_fixture.h"
#include "tournament/tourney_operations.h"
#include "tournament/tourney_text.h"

namespace {

constexpr std::string_view defaultSettings = "settings 0 1 0 0 4 0 0 0 1 0 0 0 0 11\n";

std::string header()
{
    return std::string(tourneyTextMagic) + " 2\n";
}

// A shogi knockout of three with a title, a team, an AI player, a bye, one result in the log,
// and a final being played over Link with reversed colours and a dispute.
Tourney smallEvent()
{
    Tourney tourney = makeRoster(TourneyFormat::Knockout, 3);
    tourney.gameKind = GameKind::Shogi;
    tourney.title = u"Spring Cup";
    tourney.teams.push_back(TourneyTeam{.name = u"Rooks", .colour = 3, .captain = 0});
    tourney.players[0].team = 0;
    tourney.players[1].aiLevel = 2;
    tourney.boards = 5;
    tourney.timeControl = 4;
    tourney.thirdPlace = 1;
    startTourney(tourney);
    installTourney(tourney);
    recordResult(0, 2, -1, false);
    currentGame(1).gote = 1;
    currentGame(1).live = 1;
    currentGame(1).disputed = 1;
    return currentTourney;
}

constexpr std::string_view smallEventText = "tovrin-tournament 2 lines 16\n"
                                            "settings 0 1 0 5 4 0 0 0 1 0 1 1 2 4\n"
                                            "title Spring Cup\n"
                                            "team 3 0 0 Rooks\n"
                                            "player 0 0 1 P1\n"
                                            "player -1 0 1 P2\n"
                                            "player -1 0 1 P3\n"
                                            "ai 1 2\n"
                                            "final 2 -1 3 -1\n"
                                            "bout 1 0 -1 -1 -1 0 -1 -1 -1 -1 0\n"
                                            "bout 1 0 -1 -1 -1 1 2 1 2 -1 0\n"
                                            "bout 1 1 -1 0 2 -1 -1 0 2 -1 0\n"
                                            "bout 5 0 -1 1 3 -1 -1 -1 -1 -1 0\n"
                                            "game 1 0 1 2 0 1 2 1 0 0\n"
                                            "game 2 0 0 2 0 1 -1 0 1 1\n"
                                            "gote 1\n"
                                            "log 0 0 -1 2\n";

Tourney withRevision0(Tourney tourney)
{
    tourney.revision = 0;
    return tourney;
}

// A tournament a failed read must leave alone.
Tourney sentinel()
{
    Tourney tourney;
    tourney.title = u"untouched";
    tourney.revision = 77;
    return tourney;
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

TEST(TourneyTextTest, WriterEmitsEveryLineInOrder)
{
    const Tourney event = smallEvent();
    EXPECT_EQ(writeTourney(event, false, false), smallEventText);
    Tourney read;
    ASSERT_TRUE(readTourney(smallEventText, read));
    EXPECT_EQ(read, withRevision0(event));
}

TEST(TourneyTextTest, HeaderAndSettingsAloneAreAnEventWithoutRoster)
{
    EXPECT_EQ(writeTourney(Tourney{}, false, false), "tovrin-tournament 2 lines 1\n" + std::string(defaultSettings));
    Tourney read = sentinel();
    ASSERT_TRUE(readTourney(header() + std::string(defaultSettings), read));
    EXPECT_EQ(read, Tourney{});
}

TEST(TourneyTextTest, CrLfReadsTheSameAsLf)
{
    Tourney read;
    ASSERT_TRUE(readTourney(replaceAll(std::string(smallEventText), "\n", "\r\n"), read));
    EXPECT_EQ(read, withRevision0(smallEvent()));
}

TEST(TourneyTextTest, PublicTextHidesDisputesAndTheLog)
{
    Tourney read;
    ASSERT_TRUE(readTourney(writeTourney(smallEvent(), true, false), read));
    Tourney expected = withRevision0(smallEvent());
    expected.games[1].disputed = 0;
    expected.log.clear();
    EXPECT_EQ(read, expected);
}

TEST(TourneyTextTest, TemplateKeepsSettingsTitleAndTeams)
{
    Tourney event = smallEvent();
    event.teams[0].withdrawn = 1;
    const std::string text = writeTourney(event, false, true);
    EXPECT_EQ(text, "tovrin-tournament 2 lines 3\nsettings 0 1 0 5 4 0 0 0 1 0 1 0 2 4\ntitle Spring Cup\nteam 3 -1 0 Rooks\n");
    Tourney read;
    ASSERT_TRUE(readTourney(text, read));
    EXPECT_FALSE(read.started);
    EXPECT_TRUE(read.players.empty());
    EXPECT_TRUE(read.bouts.empty());
    EXPECT_EQ(read.teams, (std::vector<TourneyTeam>{{.name = u"Rooks", .colour = 3}}));
}

TEST(TourneyTextTest, ReaderTakesWhatTheFormatAllows)
{
    struct Case {
        const char* name;
        std::string lines; // after the header and the default settings
        std::function<void(Tourney&)> expect;
    };
    const Case cases[] = {
        {"fields after the expected ones", "team 0 -1 0 Rooks\nplayer 0 0 1 Ann\nai 0 5 and more\n",
         [](Tourney& t) { EXPECT_EQ(t.players[0].aiLevel, 5); }},
        {"any non-zero number sets a flag", "player -1 -7 99999999999 Ann\n",
         [](Tourney& t) { EXPECT_EQ((std::pair{t.players[0].withdrawn, t.players[0].present}), (std::pair<std::uint8_t, std::uint8_t>{1, 1})); }},
        {"names are cleaned", "player -1 0 1   Ann \x07 Lee  \n", [](Tourney& t) { EXPECT_EQ(t.players[0].name, u"Ann  Lee"); }},
        {"a title may come out empty and the last one counts", "title First\ntitle \x01 \n",
         [](Tourney& t) { EXPECT_TRUE(t.title.empty()); }},
        {"blank lines", "\n\r\n\nplayer -1 0 1 Ann\n\n", [](Tourney& t) { EXPECT_EQ(t.players.size(), 1u); }},
        {"leading zeros and minus zero", "team 007 -0001 -0 Rooks\n",
         [](Tourney& t) { EXPECT_EQ(t.teams[0], (TourneyTeam{.name = u"Rooks", .colour = 7})); }},
        {"the last line without LF", "player -1 0 1 Ann", [](Tourney& t) { EXPECT_EQ(t.players[0].name, u"Ann"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tourney read;
        ASSERT_TRUE(readTourney(header() + std::string(defaultSettings) + c.lines, read));
        c.expect(read);
    }
}

TEST(TourneyTextTest, SubstitutionLogOfAnEmptySeatReadsBack)
{
    installTourney(dualsWithEmptyBlackSeat());
    ASSERT_TRUE(substitutePlayer(1, 1)); // logged as (2, 1, 1023, 1026)
    currentTourney.log.push_back({LogKind::Substitution, 1, -1, 5}); // an empty white seat
    Tourney read;
    ASSERT_TRUE(readTourney(writeTourney(currentTourney, false, false), read));
    EXPECT_EQ(read.log, currentTourney.log);
}

// Every refusal, from a whole text in which only the named part is wrong.
TEST(TourneyTextTest, ReaderRefusesMalformedAndInconsistentTexts)
{
    const std::string started = header() + "settings 0 1 0 0 4 0 0 0 1 0 0 1 0 11\n"
                                           "player -1 0 1 A\nplayer -1 0 1 B\nplayer -1 0 1 C\nplayer -1 0 1 D\n"
                                           "final 2 -1 -1 -1\n";
    const std::string bouts = "bout 1 0 -1 -1 -1 0 3 0 3 -1 0\n"
                              "bout 1 0 -1 -1 -1 1 2 1 2 -1 0\n"
                              "bout 1 1 -1 0 2 -1 -1 -1 -1 -1 0\n";
    const std::string games = "game 0 0 0 3 0 1 -1 0 0 0\ngame 1 0 1 2 0 2 -1 0 0 0\n";
    // The same knockout of four as a team event of two teams of two boards.
    const std::string duals = header() + "settings 3 0 0 0 2 0 0 0 1 0 0 1 0 11\nteam 0 -1 0 T\nteam 1 -1 0 U\n"
                                         "player 0 0 1 A\nplayer 1 0 1 B\nplayer 0 0 1 C\nplayer 1 0 1 D\n"
                                         "final 0 -1 -1 -1\nbout 1 0 -1 -1 -1 0 1 0 1 -1 0\n";
    const std::string dualsGames = "game 0 0 0 1 0 1 -1 0 0 0\ngame 0 1 3 2 1 2 -1 0 0 0\n";
    Tourney accepted;
    ASSERT_TRUE(readTourney(started + bouts + games, accepted));
    ASSERT_TRUE(readTourney(duals + dualsGames + "log 2 0 2 0\n", accepted));

    const std::string settings(defaultSettings);
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"empty text", ""},
        {"header alone", header()},
        {"no settings", header() + "player -1 0 1 A\n"},
        {"another word in the header", std::string("tovrin-tourney 2\n") + settings},
        {"another version", std::string("tovrin-tournament 1\n") + settings},
        {"a version with a letter", std::string("tovrin-tournament 2a\n") + settings},
        {"the header after a blank line", std::string("\n") + header() + settings},
        {"two settings lines", header() + settings + settings},
        {"unknown keyword", header() + settings + "players -1 0 1 A\n"},
        {"keyword in capitals", header() + settings + "PLAYER -1 0 1 A\n"},
        {"a line starting with a blank", header() + settings + " player -1 0 1 A\n"},
        {"a missing field", header() + "settings 0 1 0 0 4 0 0 0 1 0 0 0 0\n"},
        {"format 4", header() + "settings 4 1 0 0 4 0 0 0 1 0 0 0 0 11\n"},
        {"17 groups", header() + "settings 2 17 0 0 4 0 0 0 1 0 0 0 0 11\n"},
        {"1000 boards", header() + "settings 0 1 0 1000 4 0 0 0 1 0 0 0 0 11\n"},
        {"team size 0", header() + "settings 0 1 0 0 0 0 0 0 1 0 0 0 0 11\n"},
        {"the custom time control", header() + "settings 0 1 0 0 4 0 0 0 1 0 0 0 0 19\n"},
        {"a started flag of 2", header() + "settings 0 1 0 0 4 0 0 0 1 0 0 2 0 11\n"},
        {"a plus sign", header() + "settings +0 1 0 0 4 0 0 0 1 0 0 0 0 11\n"},
        {"an exponent", header() + "settings 0 1 0 1e3 4 0 0 0 1 0 0 0 0 11\n"},
        {"two blanks", header() + "settings 0  1 0 0 4 0 0 0 1 0 0 0 0 11\n"},
        {"a tab", header() + "settings 0\t1 0 0 4 0 0 0 1 0 0 0 0 11\n"},
        {"a lone minus", header() + settings + "player - 0 1 A\n"},
        {"beyond 64 bits", header() + settings + "player -1 99999999999999999999 1 A\n"},
        {"a flag beyond 64 bits below zero", header() + settings + "player -1 0 -9223372036854775809 A\n"},
        {"a player without a name", header() + settings + "player -1 0 1\n"},
        {"a name of blanks and controls", header() + settings + "player -1 0 1  \x01 \n"},
        {"a team of unknown colour", header() + settings + "team 8 -1 0 T\n"},
        {"a team of blanks", header() + settings + "team 0 -1 0    \n"},
        {"a player's team beyond the teams", header() + settings + "team 0 -1 0 T\nplayer 1 0 1 A\n"},
        {"a captain beyond the players", header() + settings + "team 0 1 0 T\nplayer 0 0 1 A\n"},
        {"an ai line before its player", header() + settings + "ai 0 3\nplayer -1 0 1 A\n"},
        {"AI level 6", header() + settings + "player -1 0 1 A\nai 0 6\n"},
        {"AI level 0", header() + settings + "player -1 0 1 A\nai 0 0\n"},
        {"a started event without bouts", replaceAll(started, "final 2", "final -1")},
        {"a bout before the start", header() + settings + "player -1 0 1 A\nplayer -1 0 1 B\nbout 1 0 -1 -1 -1 0 1 -1 -1 -1 0\n"},
        {"a log line before the start", header() + settings + "player -1 0 1 A\nlog 1 0 0 0\n"},
        {"a final before the start", header() + settings + "final 0 -1 -1 -1\n"},
        {"a final beyond the bouts", replaceAll(started, "final 2", "final 3") + bouts + games},
        {"a reset without a final", replaceAll(started, "final 2 -1", "final -1 2") + bouts + games},
        {"a source of a later bout", started + replaceAll(bouts, "bout 1 1 -1 0 2", "bout 1 1 -1 0 6") + games},
        {"a source of the bout itself", started + replaceAll(bouts, "bout 1 1 -1 0 2", "bout 1 1 -1 0 4") + games},
        {"a group place below the last group", started + replaceAll(bouts, "bout 1 1 -1 0 2", "bout 1 1 -1 0 -1026") + games},
        {"a conditional bout without an earlier side A", started + replaceAll(bouts, "0 3 0 3 -1 0\n", "0 3 0 3 -1 1\n") + games},
        {"stage 6", started + replaceAll(bouts, "bout 1 1", "bout 6 1") + games},
        {"round 65", started + replaceAll(bouts, "bout 1 1", "bout 1 65") + games},
        {"a group outside the group stage", started + replaceAll(bouts, "bout 1 1 -1", "bout 1 1 0") + games},
        {"a group stage bout without a group", started + replaceAll(bouts, "bout 1 1 -1 0 2", "bout 0 1 -1 0 2") + games},
        {"a group stage bout with a source", started + replaceAll(bouts, "bout 1 0 -1 -1 -1 0 3", "bout 0 0 0 -2 -1 0 3") + games},
        {"a group stage bout of one seed twice", started + "bout 0 0 0 -1 -1 1 1 -1 -1 -1 0\n" + bouts},
        {"a group stage bout with a bye", started + "bout 0 0 0 -1 -1 1 -1 -1 -1 -1 0\n" + bouts},
        {"a seed beyond the entrants", started + replaceAll(bouts, "-1 -1 -1 1 2 1 2", "-1 -1 -1 1 4 1 2") + games},
        {"a decision of 2", started + replaceAll(bouts, "1 2 -1 0\n", "1 2 2 0\n") + games},
        {"a game of no bout", started + bouts + replaceAll(games, "game 1 0", "game 3 0")},
        {"a player twice in one game", started + bouts + replaceAll(games, "game 1 0 1 2", "game 1 0 2 2")},
        {"a game that is not the bout's pairing", started + bouts + replaceAll(games, "game 1 0 1 2", "game 1 0 2 1")},
        {"a second game of a single-game bout", started + bouts + games + "game 1 1 1 2 0 0 -1 0 0 0\n"},
        {"colours swapped outside Duals", started + bouts + replaceAll(games, "game 1 0 1 2 0", "game 1 0 1 2 1")},
        {"a result of 6", started + bouts + replaceAll(games, "2 -1 0 0 0", "2 6 0 0 0")},
        {"table 1000", started + bouts + replaceAll(games, "0 2 -1", "0 1000 -1")},
        {"board 17", started + bouts + replaceAll(games, "game 1 0", "game 1 17")},
        {"a game revision above 10^9", started + bouts + replaceAll(games, "-1 0 0 0\ngame 1", "-1 1000000001 0 0\ngame 1")},
        {"live 2", started + bouts + replaceAll(games, "2 -1 0 0 0", "2 -1 0 2 0")},
        {"disputed 2", started + bouts + replaceAll(games, "2 -1 0 0 0", "2 -1 0 0 2")},
        {"gote in a chess event", started + bouts + games + "gote 0\n"},
        {"gote before its game", replaceAll(started, " 1 0 11\n", " 1 2 11\n") + bouts + "gote 1\n" + games},
        {"gote twice", replaceAll(started, " 1 0 11\n", " 1 2 11\n") + bouts + games + "gote 1\ngote 1\n"},
        {"a log kind of 5", started + bouts + games + "log 5 0 0 0\n"},
        {"a log result of a game beyond the list", started + bouts + games + "log 0 2 -1 0\n"},
        {"a log result of 6", started + bouts + games + "log 0 0 6 0\n"},
        {"a log withdrawal beyond the players", started + bouts + games + "log 1 4 0 0\n"},
        {"a log substitution beyond 2047", started + bouts + games + "log 2 0 2048 0\n"},
        {"a log substitution of no player", started + bouts + games + "log 2 0 1028 0\n"},
        {"a log substitution outside Duals", started + bouts + games + "log 2 0 1 0\n"},
        {"a log substitution of another team's player", duals + dualsGames + "log 2 0 1 0\n"},
        {"a log decision beyond the bouts", started + bouts + games + "log 3 3 -1 0\n"},
        {"a log team withdrawal with no teams", started + bouts + games + "log 4 0 0 0\n"},
        {"a log index below 0", started + bouts + games + "log 1 -1 0 0\n"},
        {"a conflict: a result where sources pair others",
         started + replaceAll(bouts, "0 2 -1 -1 -1 -1 -1 0", "0 2 -1 -1 0 1 -1 0") + games +
             "game 2 0 0 1 0 0 0 0 0 0\n"},
        {"a bout of one seed against itself", started + bouts + games + "bout 1 0 -1 -1 -1 2 2 -1 -1 -1 0\n"},
        {"a team match of a team that fields no one against itself",
         replaceAll(replaceAll(duals, "player 1 0 1 B\n", "player 1 1 1 B\n"), "player 1 0 1 D\n", "player 1 1 1 D\n") +
             dualsGames + "bout 1 0 -1 -1 -1 1 1 -1 -1 -1 0\n"},
        {"an entrant that the sources pair with itself",
         started + "bout 1 0 -1 -1 -1 0 3 0 3 -1 0\nbout 1 0 -1 -1 -1 1 2 1 2 -1 0\nbout 1 1 -1 0 -1 -1 0 -1 -1 -1 0\n" +
             replaceAll(games, "0 1 -1 0", "0 1 0 0")},
        {"a 17th game of a team match", duals + [] {
             std::string lines;
             for (int board = 0; board <= 16; ++board) (lines += "game 0 ") += std::to_string(board) + " -1 -1 0 0 -1 0 0 0\n";
             return lines;
         }()},
        {"two games on one board", duals + replaceAll(dualsGames, "game 0 1 3 2", "game 0 0 3 2")},
        {"a white player of the wrong team", duals + replaceAll(dualsGames, "game 0 1 3 2 1", "game 0 1 3 2 0")},
        {"a team match of a team against itself", replaceAll(duals, "0 1 0 1 -1 0\n", "0 1 0 0 -1 0\n") + dualsGames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tourney target = sentinel();
        EXPECT_FALSE(readTourney(c.text, target)) << c.text;
        EXPECT_EQ(target, sentinel());
    }
}

TEST(TourneyTextTest, SizeLineAndLineLengthLimits)
{
    const std::string start = header() + std::string(defaultSettings);
    Tourney read;
    SCOPED_TRACE("200,000 lines after the header, and one more");
    std::string lines = start + std::string(maxTourneyTextLines - 1, '\n');
    EXPECT_TRUE(readTourney(lines, read));
    EXPECT_FALSE(readTourney(lines + "\n", read));

    SCOPED_TRACE("a line of 4000 bytes, and one of 4001");
    const std::string title = std::string("title ") + std::string(maxTourneyLineBytes - 6, 'x');
    EXPECT_TRUE(readTourney(start + title + "\n", read));
    EXPECT_EQ(read.title.size(), static_cast<std::size_t>(maxTitleChars));
    EXPECT_TRUE(readTourney(start + title + "\r\n", read)) << "the CR of a CR LF end does not count";
    EXPECT_FALSE(readTourney(start + title + "x\n", read));

    SCOPED_TRACE("4,000,000 bytes, and one more");
    std::string full = start;
    while (full.size() + title.size() + 1 <= maxTourneyTextBytes) full += title + "\n";
    (full += "title ") += std::string(maxTourneyTextBytes - full.size() - 7, 'y') + "\n";
    ASSERT_EQ(full.size(), maxTourneyTextBytes);
    EXPECT_TRUE(readTourney(full, read));
    EXPECT_EQ(read.title, std::u16string(maxTitleChars, u'y'));
    Tourney target = sentinel();
    EXPECT_FALSE(readTourney(full + "\n", target));
    EXPECT_EQ(target, sentinel());
}

// A text cut short anywhere, at a line's end or inside it, is refused whole: the header declares
// how many lines follow, and the last one must end.
TEST(TourneyTextTest, TruncatedTextsAreRefused)
{
    for (const bool publicText : {false, true}) {
        const std::string text = writeTourney(smallEvent(), publicText, false);
        for (std::size_t cut = 1; cut < text.size(); ++cut) {
            Tourney target = sentinel();
            EXPECT_FALSE(readTourney(std::string_view(text).substr(0, cut), target)) << "cut at " << cut;
            EXPECT_EQ(target, sentinel());
        }
        Tourney read;
        EXPECT_TRUE(readTourney(text, read));
    }
}

// The count's header line, and what a count that does not match does.
TEST(TourneyTextTest, TheLineCountIsTheRecordLinesThatFollow)
{
    const std::string body = std::string(defaultSettings) + "player -1 0 1 Ann\n";
    const std::pair<std::string, bool> cases[] = {
        {"tovrin-tournament 2 lines 2\n" + body, true},
        {"tovrin-tournament 2 lines 2\r\n" + replaceAll(body, "\n", "\r\n"), true},
        {"tovrin-tournament 2 lines 2\n\n" + body + "\n", true}, // blank lines are no records
        {"tovrin-tournament 2 lines 3\n" + body, false},
        {"tovrin-tournament 2 lines 1\n" + body, false},
        {"tovrin-tournament 2 lines 2\n" + body.substr(0, body.size() - 1), false}, // the last line unended
        {"tovrin-tournament 2 lines\n" + body, false},
        {"tovrin-tournament 2 lines x\n" + body, false},
        {"tovrin-tournament 2 lines -2\n" + body, false},
        {"tovrin-tournament 2 later words\n" + body, true}, // other words are a later version's
    };
    for (const auto& [text, reads] : cases) {
        Tourney read;
        EXPECT_EQ(readTourney(text, read), reads) << text;
    }
}

// A text written before the count existed holds no count; it is read when what it declares
// holds together, and refused when lines are missing that its bouts or its log show.
TEST(TourneyTextTest, AnUncountedTextIsReadWhereItHoldsTogether)
{
    // A knockout of eight with a third-place match: three first-round results, one corrected,
    // a withdrawal and its undo, then the fourth result.
    Tourney event = makeRoster(TourneyFormat::Knockout, 8);
    event.thirdPlace = 1;
    ASSERT_TRUE(startTourney(event));
    installTourney(event);
    ASSERT_EQ(recordResult(0, 0, -1, false), RecordStatus::Recorded);
    ASSERT_EQ(recordResult(1, 2, -1, false), RecordStatus::Recorded);
    ASSERT_EQ(recordResult(2, 0, -1, false), RecordStatus::Recorded);
    ASSERT_EQ(recordResult(2, 2, -1, false), RecordStatus::Recorded);
    ASSERT_TRUE(togglePlayerWithdrawn(7));
    ASSERT_TRUE(togglePlayerWithdrawn(7));
    ASSERT_EQ(recordResult(3, 0, -1, false), RecordStatus::Recorded);
    const std::string counted = writeTourney(currentTourney, false, false);
    const std::size_t headerEnd = counted.find('\n') + 1;
    const std::string text = header() + counted.substr(headerEnd);

    Tourney read;
    ASSERT_TRUE(readTourney(text, read));
    EXPECT_EQ(read, withRevision0(currentTourney));
    Tourney publicRead;
    const std::string publicCounted = writeTourney(currentTourney, true, false);
    EXPECT_TRUE(readTourney(header() + publicCounted.substr(publicCounted.find('\n') + 1), publicRead))
        << "a public text has no log to judge";

    // Every cut at a line's end from the first game line on, short of the whole log: the lost
    // game lines are made again by resolving, the lost log entries leave the state ahead of it.
    const std::size_t firstGame = text.find("\ngame ") + 1;
    const std::size_t firstLog = text.find("\nlog ") + 1;
    std::size_t cuts = 0;
    for (std::size_t end = text.find('\n', firstGame); end + 1 < text.size(); end = text.find('\n', end + 1)) {
        if (end + 1 == firstLog) continue; // the whole log gone: an uncounted text cannot tell
        Tourney target = sentinel();
        EXPECT_FALSE(readTourney(std::string_view(text).substr(0, end + 1), target)) << "cut after " << end;
        EXPECT_EQ(target, sentinel());
        ++cuts;
    }
    EXPECT_GE(cuts, 10U);
}

TEST(TourneyTextTest, NameFieldUsesAtMostFourBytesACharacter)
{
    EXPECT_EQ(readNameField("  Ann  ", 40), u"Ann");
    // 41 two-byte letters: all 82 bytes are read, the name is cut to 40.
    std::string accented;
    for (int i = 0; i < 41; ++i) accented += "\xC3\xA9";
    EXPECT_EQ(readNameField(accented, 40), std::u16string(40, u'\u00E9'));
    // Blanks use up the bytes a name may take.
    EXPECT_EQ(readNameField(std::string(160, ' ') + "Ann", 40), u"");
    EXPECT_EQ(readNameField(std::string(157, ' ') + "Ann", 40), u"Ann");
    // A cut that ends in a blank leaves no blank, so the name reads back the same.
    EXPECT_EQ(readNameField(std::string(39, 'a') + " b", 40), std::u16string(39, u'a'));
}

} // namespace
