// The chess pieces: stacks of filled shapes over a common plinth, standing on y = 89 of the
// design box. Bodies are outlined; details sit on them in the shade, accent and gem roles.
#include "shell/draw/canvas.h"
#include "shell/draw/piece_drawing.h"

namespace {
constexpr float bodyPen = 3.0f;
constexpr float ballPen = 2.0f;
constexpr float pawnPlinth = 24.0f;
constexpr float plinth = 17.0f;

void line(float x1, float y1, float x2, float y2, std::uint32_t colour, float width)
{
    drawLine(x1, y1, x2, y2, colour, width, 255);
}

void drawPlinth(float u, const PieceColours& c)
{
    const CanvasPoint base[] = {{u, 89}, {u + 1, 82}, {u + 8, 76}, {92 - u, 76}, {99 - u, 82}, {100 - u, 89}};
    fillPolygon(base, c.body, c.outline, bodyPen);
    line(u + 6, 83, 94 - u, 83, c.shade, 3);
}

// A soldier in a crested helmet with a T-shaped visor.
void drawPawn(const PieceColours& c)
{
    const CanvasPoint skirt[] = {{42, 44}, {58, 44}, {60, 53}, {64, 61}, {70, 68}, {77, 77},
                                 {23, 77}, {30, 68}, {36, 61}, {40, 53}};
    fillPolygon(skirt, c.body, c.outline, bodyPen);
    const CanvasPoint head[] = {{50, 15},   {57.5, 16.5}, {63.5, 21}, {67.5, 27.5}, {69, 35.5}, {67.5, 43.5},
                                {63.5, 50}, {57.5, 54.5}, {50, 56},   {42.5, 54.5}, {36.5, 50}, {32.5, 43.5},
                                {31, 35.5}, {32.5, 27.5}, {36.5, 21}, {42.5, 16.5}};
    fillPolygon(head, c.body, c.outline, bodyPen);
    const CanvasPoint visor[] = {{35, 32}, {65, 32}, {64, 38}, {53, 38}, {52.5, 50}, {47.5, 50}, {47, 38}, {36, 38}};
    fillPolygon(visor, c.accent);
    line(50, 20, 50, 33, c.shade, 3);
    drawDiamond(50, 65, 7, c.gem);
}

// The horse's head turned right, its mane flowing out behind to the left.
void drawKnight(const PieceColours& c)
{
    // Start, then four cubic segments of (control, control, end); closed back to the start.
    const CanvasPoint mane[] = {{47, 59}, {36, 66}, {14, 72}, {5, 62}, {0, 52}, {8, 40},  {12, 30},
                                {16, 18}, {28, 10}, {42, 10}, {44, 24}, {40, 44}, {47, 59}};
    fillCurvePath(mane, 13, c.shade, c.outline, bodyPen);
    line(34, 17, 19, 29, c.accent, 2);
    line(30, 30, 14, 47, c.accent, 2);
    line(33, 45, 15, 62, c.accent, 2);
    const CanvasPoint head[] = {{24, 78}, {27, 58}, {33, 36}, {40, 18}, {44, 7},  {50, 15}, {55, 9},  {59, 19},
                                {72, 30}, {86, 46}, {88, 54}, {82, 60}, {68, 59}, {58, 58}, {76, 78}};
    fillPolygon(head, c.body, c.outline, bodyPen);
    const CanvasPoint cheek[] = {{50, 40}, {60, 42}, {66, 52}, {58, 56}, {50, 50}};
    fillPolygon(cheek, c.shade);
    line(61, 33, 68, 35, c.accent, 3);
    fillCircle(78, 51, 2, c.accent, 0, 0, 255);
    line(63, 51, 77, 57, c.accent, 2);
}

// A mitre with two side horns over a pleated robe.
void drawBishop(const PieceColours& c)
{
    const CanvasPoint mitre[] = {{50, 5},  {64, 15}, {77, 30}, {66, 42}, {63, 56}, {79, 77},
                                 {21, 77}, {37, 56}, {34, 42}, {23, 30}, {36, 15}};
    fillPolygon(mitre, c.body, c.outline, bodyPen);
    const CanvasPoint arch[] = {{40, 50}, {41, 38}, {45, 28}, {50, 20}, {55, 28}, {59, 38}, {60, 50}};
    fillPolygon(arch, c.accent);
    drawDiamond(50, 36, 9, c.body);
    line(31, 55, 69, 55, c.accent, 3);
    for (const float x : {38.0f, 50.0f, 62.0f}) line(x, 63, x - 2, 75, c.shade, 4);
}

// A tower with three merlons, an arched door and a row of bolts.
void drawRook(const PieceColours& c)
{
    const CanvasPoint tower[] = {{26, 78}, {26, 46}, {18, 37}, {18, 15}, {32, 15}, {32, 27}, {43, 27}, {43, 13},
                                 {57, 13}, {57, 27}, {68, 27}, {68, 15}, {82, 15}, {82, 37}, {74, 46}, {74, 78}};
    fillPolygon(tower, c.body, c.outline, bodyPen);
    line(26, 39, 74, 39, c.accent, 3);
    const CanvasPoint door[] = {{40, 76}, {40, 60}, {43, 53}, {50, 48}, {57, 53}, {60, 60}, {60, 76}};
    fillPolygon(door, c.accent);
    line(50, 56, 50, 75, c.body, 2);
    for (const float x : {32.0f, 50.0f, 68.0f}) fillCircle(x, 33, 2, c.accent, 0, 0, 255);
}

// The gown the queen and the king share: a waisted body with its apron.
void drawGown(const PieceColours& c)
{
    const CanvasPoint body[] = {{19, 78}, {25, 68}, {31, 58}, {33, 51}, {24, 46}, {16, 41}, {14, 36}, {19, 32},
                                {30, 30}, {50, 29}, {70, 30}, {81, 32}, {86, 36}, {84, 41}, {76, 46}, {67, 51},
                                {69, 58}, {75, 68}, {81, 78}};
    fillPolygon(body, c.body, c.outline, bodyPen);
    const CanvasPoint apron[] = {{40, 46}, {60, 46}, {66, 60}, {72, 74}, {28, 74}, {34, 60}};
    fillPolygon(apron, c.shade);
}

void drawQueen(const PieceColours& c)
{
    drawGown(c);
    const CanvasPoint crown[] = {{17, 17}, {27, 30}, {31, 11}, {41, 28}, {50, 5},  {59, 28},
                                 {69, 11}, {73, 30}, {83, 17}, {72, 40}, {50, 52}, {28, 40}};
    fillPolygon(crown, c.body, c.outline, bodyPen);
    for (const CanvasPoint tip : {CanvasPoint{17, 17}, CanvasPoint{31, 11}, CanvasPoint{50, 5}, CanvasPoint{69, 11},
                                  CanvasPoint{83, 17}})
        fillCircle(tip.x, tip.y, 3, c.body, c.outline, ballPen, 255);
    drawDiamond(50, 34, 10, c.accent);
    drawDiamond(50, 34, 5, c.gem);
    drawDiamond(50, 65, 9, c.gem);
}

// A great helm with its eye slits under a cross.
void drawKing(const PieceColours& c)
{
    drawGown(c);
    const CanvasPoint helm[] = {{32, 24}, {41, 18}, {50, 16}, {59, 18}, {68, 24},
                                {67, 36}, {61, 48}, {50, 57}, {39, 48}, {33, 36}};
    fillPolygon(helm, c.body, c.outline, bodyPen);
    line(50, 5, 50, 22, c.outline, 6);
    line(42, 11, 58, 11, c.outline, 5);
    line(50, 6, 50, 20, c.body, 2);
    const CanvasPoint brow[] = {{34, 27}, {66, 27}, {65, 34}, {53, 36}, {50, 39}, {47, 36}, {35, 34}};
    fillPolygon(brow, c.accent);
    const CanvasPoint leftEye[] = {{40, 41}, {46, 41}, {43, 49}};
    const CanvasPoint rightEye[] = {{54, 41}, {60, 41}, {57, 49}};
    fillPolygon(leftEye, c.accent);
    fillPolygon(rightEye, c.accent);
    drawDiamond(50, 65, 9, c.gem);
}
} // namespace

void paintChessPiece(char letter, const PieceColours& colours)
{
    switch (letter) {
    case 'P': drawPawn(colours); break;
    case 'N': drawKnight(colours); break;
    case 'B': drawBishop(colours); break;
    case 'R': drawRook(colours); break;
    case 'Q': drawQueen(colours); break;
    case 'K': drawKing(colours); break;
    default: return; // not a chess piece: nothing, not even a plinth
    }
    drawPlinth(letter == 'P' ? pawnPlinth : plinth, colours);
}
