#include "screens/tournament/bracket_view.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/text_tables.h"
#include "core/text_util.h"
#include "screens/tournament/tournament_widgets.h"
#include "shell/draw/canvas.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/chrome.h"
#include "shell/draw/shapes.h"
#include "tournament/tourney_labels.h"
#include "tournament/tourney_state.h"

namespace {

constexpr std::uint32_t goldText = 0xFFC377;
constexpr std::uint32_t pendingLine = 0x394044;
constexpr std::uint32_t loserLine = 0xFF5A1A;
constexpr std::uint32_t boxFill = 0x171C20;

constexpr int groupsText = 7;
constexpr int bracketText = 5;
constexpr int upperBracketText = 24;
constexpr int lowerBracketText = 25;
constexpr int finalText = 28;
constexpr int byePracticeText = 64;
constexpr int waitingMiscText = 150;

std::int32_t sectionOf(BoutStage stage)
{
    switch (stage) {
    case BoutStage::Group: return 0;
    case BoutStage::Bracket: return 1;
    case BoutStage::LowerBracket: return 2;
    default: return 3;
    }
}

BoutOutcome outcomeOf(std::int32_t bout)
{
    const auto b = static_cast<std::size_t>(bout);
    return b < currentResolved.outcomes.size() ? currentResolved.outcomes[b] : BoutOutcome::Pending;
}

// The bouts of a tree section by column, each column in tournament order.
std::vector<std::vector<std::int32_t>> sectionColumns(std::int32_t section)
{
    std::vector<std::vector<std::int32_t>> columns;
    for (std::size_t b = 0; b < currentTourney.bouts.size(); ++b) {
        const Bout& bout = currentTourney.bouts[b];
        if (sectionOf(bout.stage) != section) continue;
        std::int32_t column = bout.round;
        if (section == 3) {
            // A reset that turned out not to be needed is left out.
            if (bout.stage == BoutStage::GrandFinalReset && outcomeOf(static_cast<std::int32_t>(b)) == BoutOutcome::Void)
                continue;
            column = bout.stage == BoutStage::GrandFinalReset ? 1 : 0;
        }
        if (column < 0) continue;
        if (columns.size() <= static_cast<std::size_t>(column)) columns.resize(static_cast<std::size_t>(column) + 1);
        columns[static_cast<std::size_t>(column)].push_back(static_cast<std::int32_t>(b));
    }
    return columns;
}

std::int32_t rowsPerPage(float h, float s) { return std::max(1, static_cast<std::int32_t>(h / (3.6F * s))); }

// The columns' titles of the brackets sit above the slots, never under the first match box:
// the slots of a tall first round share what is left of the height.
constexpr float columnTitleRoom = 28;

float slotsHeight(std::int32_t section, float h)
{
    return section == 3 ? h : std::max(0.0F, h - columnTitleRoom);
}

BracketPaging pagingFor(std::size_t firstColumn, float h, float s, std::int32_t page)
{
    if (firstColumn == 0) return {};
    const auto n = static_cast<std::int32_t>(firstColumn);
    const std::int32_t rows = rowsPerPage(h, s);
    const std::int32_t pages = (n + rows - 1) / rows;
    const std::int32_t shown = ((page % pages) + pages) % pages;
    return {pages, shown};
}

void drawGroupsSection(float x, float y, float w, float h, float s)
{
    ensureResolved();
    std::int32_t groups = 0;
    for (const Bout& bout : currentTourney.bouts)
        if (bout.stage == BoutStage::Group) groups = std::max(groups, bout.group + 1);
    if (groups <= 0) return;
    const std::int32_t columns = groups == 1 ? 1 : 2;
    const std::int32_t rows = groups < 3 ? 1 : (groups + 1) / 2;
    const float cw = w / static_cast<float>(columns);
    const float ch = h / static_cast<float>(rows);
    for (std::int32_t g = 0; g < groups; ++g)
        drawGroupTable(g, static_cast<std::int32_t>(ch / (1.7F * s)) - 2, x + static_cast<float>(g % columns) * cw,
                       y + static_cast<float>(g / columns) * ch, cw - 20, s);
}

void drawConnector(const BracketConnector& line)
{
    const float mid = line.toX - 9;
    drawLine(line.fromX, line.fromY, mid, line.fromY, line.colour, 1.6F, 255);
    drawLine(mid, line.fromY, mid, line.toY, line.colour, 1.6F, 255);
    drawLine(mid, line.toY, line.toX, line.toY, line.colour, 1.6F, 255);
    fillCircle(mid, line.toY, 2, 0x000000, 0, 0, 255);
}

void drawTreeSection(const BracketLayout& layout, std::int32_t section, float x, float y, float w, float h, float s)
{
    if (section != 3)
        for (const BracketColumn& column : layout.columns)
            drawBoutCaption(column.firstBout, column.x, layout.titleTop, column.width - 12, 22, s - 1, goldText,
                            AlignNear, true);
    std::size_t line = 0;
    for (const BracketBox& box : layout.boxes) {
        if (section == 3)
            drawText(boutCaption(box.bout), box.x, box.y - 24, box.w + 6, 22, s - 3, goldText, AlignNear, true, false,
                     false);
        // A box's own feeds are drawn just before it.
        for (; line < static_cast<std::size_t>(box.connectorsEnd); ++line) drawConnector(layout.connectors[line]);
        drawMatchBox(box.bout, box.x, box.y, box.w, box.h, s);
    }
    if (layout.paging.pages > 1) {
        const std::string indicator = std::to_string(layout.paging.page + 1) + " / " + std::to_string(layout.paging.pages);
        drawText(utf8ToWide(indicator), x + w - 80, y + h, 80, 22, 12, dimText, AlignFar, false, false, false);
    }
}

} // namespace

BracketLayout bracketLayout(std::int32_t section, float x, float y, float w, float h, float s, std::int32_t page)
{
    BracketLayout layout;
    if (section < 1 || section > 3) return layout;
    ensureResolved();
    const std::vector<std::vector<std::int32_t>> columns = sectionColumns(section);
    if (columns.empty() || columns[0].empty()) return layout;
    const auto count = static_cast<float>(columns.size());
    const float cw = std::min(w / count, 24 * s);
    const float left = x + (w - count * cw) / 2;
    const auto firstCount = static_cast<float>(columns[0].size());
    const float hs = slotsHeight(section, h);
    const std::int32_t rows = rowsPerPage(hs, s);
    layout.paging = pagingFor(columns[0].size(), hs, s, page);
    const auto shown = static_cast<float>(std::min<std::size_t>(static_cast<std::size_t>(rows), columns[0].size()));
    const float sh = std::min(hs / shown, 6.5F * s);
    const float slotsTop = y + (h - hs) + (hs - shown * sh) / 2;
    layout.titleTop = std::max(y, slotsTop - 30);

    // Right-middle point and column of every bout placed so far.
    struct Placed {
        std::int32_t column = -1;
        float x = 0;
        float y = 0;
    };
    std::vector<Placed> placed(currentTourney.bouts.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const std::vector<std::int32_t>& column = columns[c];
        const float xc = left + static_cast<float>(c) * cw;
        if (column.empty()) continue;
        layout.columns.push_back({static_cast<std::int32_t>(c), xc, cw, column[0]});
        const float k = firstCount / static_cast<float>(column.size());
        const auto first = static_cast<std::size_t>(static_cast<float>(layout.paging.page * rows) / k);
        const auto end = std::min(column.size(), static_cast<std::size_t>(
                                                     static_cast<float>((layout.paging.page + 1) * rows) / k + 0.999F));
        // A bout that spans more rows than a page holds sits in the middle of the page, so the
        // later rounds stay visible on every page.
        const float pitch = std::min(k, shown) * sh;
        for (std::size_t i = first; i < end; ++i) {
            const std::int32_t bout = column[i];
            const float top = slotsTop + (static_cast<float>(i - first) + 0.5F) * pitch - 1.6F * s;
            if (top + 3.2F * s > y + h + 4) continue;
            const float middle = top + 1.6F * s;
            const Bout& b = currentTourney.bouts[static_cast<std::size_t>(bout)];
            for (int side = 0; side < 2; ++side) {
                const std::int32_t source = boutSource(b, side);
                if (source < 0) continue;
                const auto from = static_cast<std::size_t>(source / 2);
                if (from >= placed.size() || placed[from].column < 0 || placed[from].column >= static_cast<std::int32_t>(c))
                    continue;
                const std::uint32_t colour = source % 2 != 0 ? loserLine
                                             : outcomeOf(static_cast<std::int32_t>(from)) != BoutOutcome::Pending
                                                 ? greenAccent
                                                 : pendingLine;
                layout.connectors.push_back({placed[from].x, placed[from].y, xc,
                                             middle + (side == 0 ? -0.76F : 0.76F) * s, colour});
            }
            placed[static_cast<std::size_t>(bout)] = {static_cast<std::int32_t>(c), xc + cw - 18, middle};
            layout.boxes.push_back({bout, static_cast<std::int32_t>(c), xc, top, cw - 18, 3.2F * s,
                                    static_cast<std::int32_t>(layout.connectors.size())});
        }
    }
    return layout;
}

std::vector<std::int32_t> bracketSections()
{
    bool present[4] = {false, false, false, false};
    for (const Bout& bout : currentTourney.bouts) {
        // A reset alone does not make the finals section: it follows the grand final.
        if (bout.stage == BoutStage::GrandFinalReset) continue;
        present[sectionOf(bout.stage)] = true;
    }
    std::vector<std::int32_t> sections;
    for (std::int32_t s = 0; s < 4; ++s)
        if (present[s]) sections.push_back(s);
    return sections;
}

std::u16string sectionTitle(std::int32_t section)
{
    switch (section) {
    case 0: return tournamentText(groupsText);
    case 1:
        return tournamentText(currentTourney.format == TourneyFormat::BloodRounds ? upperBracketText : bracketText);
    case 2: return tournamentText(lowerBracketText);
    default: return tournamentText(finalText);
    }
}

BracketPaging bracketPaging(std::int32_t section, float h, float textSize, std::int32_t page)
{
    if (section == 0) return {};
    const std::vector<std::vector<std::int32_t>> columns = sectionColumns(section);
    return columns.empty() ? BracketPaging{} : pagingFor(columns[0].size(), slotsHeight(section, h), textSize, page);
}

void drawBracketSection(std::int32_t section, float x, float y, float w, float h, float s, std::int32_t page)
{
    if (section == 0)
        drawGroupsSection(x, y, w, h, s);
    else
        drawTreeSection(bracketLayout(section, x, y, w, h, s, page), section, x, y, w, h, s);
}

void drawMatchBox(std::int32_t bout, float x, float y, float w, float h, float s)
{
    const auto b = static_cast<std::size_t>(bout);
    if (b >= currentTourney.bouts.size()) return;
    const BoutOutcome outcome = outcomeOf(bout);
    const bool advanced = outcome == BoutOutcome::SideA || outcome == BoutOutcome::SideB;
    fillChamferedRect(x, y, w, h, boxFill, 240, 6);
    strokeChamferedRect(x, y, w, h, advanced ? greenAccent : pendingLine, 1.2F, 6, 255);
    const float hh = h / 2;
    const bool duals = isTeamTourney(currentTourney);
    const Bout& theBout = currentTourney.bouts[b];
    const EntrantPair pair = b < currentResolved.pairs.size() ? currentResolved.pairs[b]
                                                              : EntrantPair{entrantUnknown, entrantUnknown};
    const std::pair<float, float> score = duals && !theBout.games.empty() ? boutScore(bout) : std::pair{0.0F, 0.0F};
    for (int i = 0; i < 2; ++i) {
        const std::int32_t entrant = i == 0 ? pair.first : pair.second;
        const bool winner = static_cast<std::int32_t>(outcome) == i;
        const std::uint32_t colour = winner ? greenAccent : entrant == entrantBye ? dimText : creamText;
        const float rowY = y + static_cast<float>(i) * hh;
        std::u16string text;
        if (entrant == entrantBye)
            text = practiceText(byePracticeText);
        else if (entrant < 0)
            text = miscText(waitingMiscText);
        else if (duals) {
            const auto team = static_cast<std::size_t>(entrant);
            if (team < currentTourney.teams.size()) {
                const std::int32_t index = currentTourney.teams[team].colour;
                fillRect(x + 3, rowY + 3, 4, hh - 6, teamColour(index), 255);
            }
            text = teamLabel(entrant);
        } else
            text = playerLabel(entrant);
        drawText(text, x + 10, rowY, duals ? w - 54 : w - 16, hh, s, colour, AlignNear, winner, false, false);
        if (duals && !theBout.games.empty())
            drawText(pointsText(i == 0 ? score.first : score.second), x + w - 44, rowY, 40, hh, s, colour, AlignFar,
                     true, false, false);
    }
    drawLine(x + 6, y + hh, x + w - 6, y + hh, pendingLine, 1, 255);
}
