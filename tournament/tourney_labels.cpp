#include "tournament/tourney_labels.h"

#include <algorithm>
#include <cmath>

#include "core/text_tables.h"
#include "tournament/fill_placeholders.h"
#include "tournament/tourney_resolve.h"
#include "tournament/tourney_state.h"

namespace {
// practiceText ids.
constexpr int byeText = 64;
constexpr int roundText = 28;
// tournamentText ids.
constexpr int upperBracketText = 24;
constexpr int lowerBracketText = 25;
constexpr int grandFinalText = 26;
constexpr int grandFinalResetText = 27;
constexpr int finalText = 28;
constexpr int semifinalText = 29;
constexpr int quarterfinalText = 30;
constexpr int lowerFinalText = 31;
constexpr int thirdPlaceText = 32;
constexpr int groupText = 33;
// miscText ids.
constexpr int waitingText = 150;
constexpr int aiLevelText = 170;
// gameText ids of the side words.
constexpr int chessWhiteText = 1;
constexpr int checkersWhiteText = 2; // minus the side: side 0, which moves first, is Black
constexpr int senteText = 35;

constexpr std::u16string_view noneMark = u"\u2014";
constexpr std::u16string_view withdrawnMark = u"  \u00D7";
constexpr std::u16string_view levelSeparator = u"  \u00B7 ";
constexpr std::u16string_view captionSeparator = u" \u00B7 ";

template <typename List>
bool within(const List& list, std::int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

std::u16string decimal(std::int64_t value)
{
    return fillPlaceholders(u"{n}", {{u"{n}", value}});
}

std::u16string roundWords(std::int32_t round)
{
    return practiceText(roundText) + u" " + decimal(static_cast<std::int64_t>(round) + 1);
}

// The highest round among the bouts of a stage.
std::int32_t lastRound(BoutStage stage)
{
    std::int32_t last = 0;
    for (const Bout& bout : currentTourney.bouts) {
        if (bout.stage == stage) last = std::max(last, bout.round);
    }
    return last;
}

std::u16string bracketRoundWords(std::int32_t round, std::int32_t last)
{
    if (round == last) return tournamentText(finalText);
    if (last - round == 1) return tournamentText(semifinalText);
    if (last - round == 2) return tournamentText(quarterfinalText);
    return roundWords(round);
}
} // namespace

std::u16string playerLabel(std::int32_t player)
{
    if (!within(currentTourney.players, player)) return std::u16string(noneMark);
    const TourneyPlayer& p = currentTourney.players[static_cast<std::size_t>(player)];
    std::u16string label = p.name;
    if (p.aiLevel > 0) {
        label += levelSeparator;
        label += fillPlaceholders(miscText(aiLevelText), {{u"{n}", p.aiLevel}});
    }
    if (p.withdrawn) label += withdrawnMark;
    return label;
}

std::u16string teamLabel(std::int32_t team)
{
    if (!within(currentTourney.teams, team)) return std::u16string(noneMark);
    const TourneyTeam& t = currentTourney.teams[static_cast<std::size_t>(team)];
    return t.withdrawn ? t.name + std::u16string(withdrawnMark) : t.name;
}

std::u16string entrantLabel(std::int32_t entrant)
{
    if (entrant == entrantBye) return practiceText(byeText);
    if (entrant < 0) return miscText(waitingText);
    return isTeamTourney(currentTourney) ? teamLabel(entrant) : playerLabel(entrant);
}

std::u16string groupLabel(std::int32_t group)
{
    const auto letter = static_cast<char16_t>(u'A' + ((group % 26) + 26) % 26);
    return tournamentText(groupText) + u" " + letter;
}

std::u16string boutCaption(std::int32_t bout)
{
    if (!within(currentTourney.bouts, bout)) return std::u16string(noneMark);
    const Bout& b = currentTourney.bouts[static_cast<std::size_t>(bout)];
    const std::int32_t last = lastRound(b.stage);
    switch (b.stage) {
    case BoutStage::Group:
        return groupLabel(b.group) + std::u16string(captionSeparator) + roundWords(b.round);
    case BoutStage::Bracket: {
        std::u16string prefix;
        if (currentTourney.format == TourneyFormat::BloodRounds) {
            prefix = tournamentText(upperBracketText) + std::u16string(captionSeparator);
        }
        return prefix + bracketRoundWords(b.round, last);
    }
    case BoutStage::LowerBracket:
        if (b.round == last) return tournamentText(lowerFinalText);
        return tournamentText(lowerBracketText) + std::u16string(captionSeparator) + roundWords(b.round);
    case BoutStage::GrandFinal:
        return tournamentText(grandFinalText);
    case BoutStage::GrandFinalReset:
        return tournamentText(grandFinalResetText);
    case BoutStage::ThirdPlace:
        return tournamentText(thirdPlaceText);
    }
    return std::u16string(noneMark);
}

std::u16string pointsText(float score)
{
    static constexpr char16_t quarterGlyphs[] = {u'\0', u'\u00BC', u'\u00BD', u'\u00BE'};
    // The 0.02 allowance takes 1.4999 for 1½ and 2.7499 for 2¾.
    const auto quarters = static_cast<std::int64_t>(std::floor(4.0 * static_cast<double>(score) + 0.02));
    const std::int64_t whole = quarters / 4;
    const std::int64_t rest = quarters % 4;
    std::u16string text = whole != 0 || rest == 0 ? decimal(whole) : std::u16string();
    if (rest != 0) text += quarterGlyphs[rest];
    return text;
}

std::u16string resultText(TourneyResult result)
{
    switch (result) {
    case TourneyResult::None:
        return u"\u00B7";
    case TourneyResult::WhiteWins:
        return u"1 \u2013 0";
    case TourneyResult::Draw:
        return u"\u00BD \u2013 \u00BD";
    case TourneyResult::BlackWins:
        return u"0 \u2013 1";
    case TourneyResult::WhiteWinsByForfeit:
        return u"+ / \u2212";
    case TourneyResult::BlackWinsByForfeit:
        return u"\u2212 / +";
    default:
        return static_cast<std::int32_t>(result) < 0 ? u"\u00B7" : u"\u2212 / \u2212";
    }
}

std::pair<float, float> boutScore(std::int32_t bout)
{
    if (!within(currentTourney.bouts, bout)) return {0.0F, 0.0F};
    const BoutBoardScore score = boutBoardScore(currentTourney, bout);
    return {score.sideA, score.sideB};
}

std::u16string tourneySideWord(int side)
{
    switch (currentTourney.gameKind) {
    case GameKind::Checkers:
        return gameText(checkersWhiteText - side);
    case GameKind::Shogi:
        return gameText(senteText + side);
    default:
        return gameText(chessWhiteText + side);
    }
}

std::int32_t currentTourneyGameStage(std::int32_t game)
{
    const Tourney& t = currentTourney;
    if (!within(t.games, game) || !within(t.bouts, t.final)) return 0;
    const std::int32_t bout = t.games[static_cast<std::size_t>(game)].bout;
    if (bout < 0) return 0;
    if (bout == t.final || bout == t.finalReset) return 2;
    const Bout& final = t.bouts[static_cast<std::size_t>(t.final)];
    for (const std::int32_t source : {final.sourceA, final.sourceB}) {
        // A bout source is its winner (2b) or loser (2b + 1).
        if (source >= 0 && source / 2 == bout) return 1;
    }
    return 0;
}
