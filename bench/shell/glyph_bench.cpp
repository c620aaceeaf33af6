// What the pieces of a frame cost: the 32 pieces of the chess start position drawn at board size
// (a square of 610 / 8 canvas units at scale 1), from a warm glyph cache and from an empty one.
#include <string>

#include <benchmark/benchmark.h>

#include "shell/draw/board_geometry.h"
#include "shell/draw/canvas.h"
#include "shell/draw/offscreen.h"
#include "shell/draw/piece_glyphs.h"

namespace {
const std::string startBoard = "rnbqkbnrpppppppp................................PPPPPPPPRNBQKBNR";

void drawChessStartPosition(benchmark::State& state)
{
    platform::PixelImage frame = platform::makePixelImage(1260, 810);
    const bool cold = state.range(0) != 0;
    const float square = boardCellSize(8);
    releasePieceGlyphs();
    paintInto(frame, [&] {
        for (auto _ : state) {
            if (cold) releasePieceGlyphs();
            for (int i = 0; i < 64; ++i) {
                const CanvasPoint corner = boardCellCorner(i, 8, false);
                drawPiece(GameKind::Chess, startBoard[static_cast<std::size_t>(i)], false, corner.x, corner.y, square);
            }
        }
    });
    releasePieceGlyphs();
    state.SetLabel(cold ? "32 pieces, 12 glyphs rendered each time" : "32 pieces from the cache");
}
BENCHMARK(drawChessStartPosition)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
} // namespace
