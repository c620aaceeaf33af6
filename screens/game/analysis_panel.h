// The analysis board's panel under the move list: the Review tab (evaluation graph, review button,
// analysis status, the engine's candidate rows, the current node's continuations), the Practice tab
// (the exercises, the feedback card, hint and next) and the Board tab (set-up, files, the colour of
// the user's own arrows). A painter: it draws and registers hit regions; the only state it writes is
// the move of each candidate row it draws (candidate_panel.h) and the clamped continuation page.
#pragma once

#include <cstdint>
#include <vector>

// The panel at the side panel's left edge (970), every full frame in Analysis.
void drawAnalysisPanel();

// One node of the evaluation graph as drawn: its place across the graph, its click region, and,
// when it is analysed, its height and the blunder dot of the move that led to it.
struct EvalGraphPoint {
    std::int32_t node = 0;
    float x = 0;
    float regionLeft = 0;
    float regionRight = 0;
    bool analysed = false;
    float y = 0;
    bool joined = false;    // a line comes from the previous point
    float dotRadius = 0;    // 0 no dot, 3 a mistake, 4.5 a blunder
};

// The current line (root, path to the current node, its main continuation) laid out in the box.
std::vector<EvalGraphPoint> evalGraphLayout(float x, float y, float w, float h);
void drawEvalGraph(float x, float y, float w, float h);

// The Practice tab card's outline colour for the practice state.
std::uint32_t practiceCardColour();
// The panel shows analysis still running: the engine busy, a wider search under way, or the
// analysis of another node while the game runs.
bool analysisRunning();
