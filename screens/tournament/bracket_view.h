// The bracket view: one section of the tournament's structure drawn into a rectangle, rounds as
// columns with connectors from the bouts that feed them; a tall first round is split into pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class BracketSection : std::int32_t { Groups = 0, Bracket = 1, LowerBracket = 2, Final = 3 };

// The sections present in currentTourney, in section order.
std::vector<std::int32_t> bracketSections();
std::u16string sectionTitle(std::int32_t section);
void drawBracketSection(std::int32_t section, float x, float y, float w, float h, float textSize, std::int32_t page);
void drawMatchBox(std::int32_t bout, float x, float y, float w, float h, float textSize);

// How a tree section lays out a page: the number of pages and the page actually shown.
struct BracketPaging {
    std::int32_t pages = 0;
    std::int32_t page = 0;
};
BracketPaging bracketPaging(std::int32_t section, float h, float textSize, std::int32_t page);

// Where a tree section (1..3) puts its columns, boxes and connectors on a page; the painter draws
// exactly this, so hit tests and tests read the same places.
struct BracketColumn {
    std::int32_t column = 0;
    float x = 0;
    float width = 0;
    std::int32_t firstBout = -1;
};
struct BracketBox {
    std::int32_t bout = -1;
    std::int32_t column = 0;
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
    std::int32_t connectorsEnd = 0; // connectors [previous box's end, this) feed this box
};
struct BracketConnector {
    float fromX = 0;
    float fromY = 0;
    float toX = 0;
    float toY = 0;
    std::uint32_t colour = 0;
};
struct BracketLayout {
    BracketPaging paging;
    float titleTop = 0;
    std::vector<BracketColumn> columns;
    std::vector<BracketBox> boxes;
    std::vector<BracketConnector> connectors;
};
BracketLayout bracketLayout(std::int32_t section, float x, float y, float w, float h, float textSize,
                            std::int32_t page);
