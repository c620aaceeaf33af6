// Writes sheets of every piece glyph as PNG files to look at: one sheet per game and size (24, 48
// and 96 pixels a square), each row of pieces once on light and once on dark squares.
//   render-pieces [folder]   (default: the current folder)
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/draw/canvas.h"
#include "shell/draw/chrome.h"
#include "shell/draw/draw_state.h"
#include "shell/draw/offscreen.h"
#include "shell/draw/piece_glyphs.h"

namespace {
struct Piece {
    char letter;
    bool promoted;
};

struct SheetRow {
    std::vector<Piece> pieces;
    bool letters = false; // shogi letters instead of kanji
};

struct Sheet {
    const char* name;
    GameKind kind;
    std::vector<SheetRow> rows;
};

std::vector<Piece> piecesOf(const char* letters, bool promoted = false)
{
    std::vector<Piece> pieces;
    for (const char* p = letters; *p; ++p) pieces.push_back({*p, promoted});
    return pieces;
}

std::vector<Sheet> sheets()
{
    std::vector<SheetRow> shogi;
    for (const bool letters : {false, true}) {
        for (const char* side : {"KRBGSNLP", "krbgsnlp"}) {
            shogi.push_back({piecesOf(side), letters});
            const std::string promotable = std::string(side).substr(1, 2) + std::string(side).substr(4);
            shogi.push_back({piecesOf(promotable.c_str(), true), letters});
        }
    }
    return {{"chess", GameKind::Chess, {{piecesOf("KQRBNP")}, {piecesOf("kqrbnp")}}},
            {"checkers", GameKind::Checkers, {{piecesOf("PKpk")}}},
            {"shogi", GameKind::Shogi, shogi}};
}

// Each row twice, starting on a light square and then on a dark one, in a dark margin of half a square.
platform::PixelImage drawSheet(const Sheet& sheet, int square)
{
    std::size_t columns = 0;
    for (const SheetRow& row : sheet.rows) columns = std::max(columns, row.pieces.size());
    const int margin = square / 2;
    const int width = 2 * margin + square * static_cast<int>(columns);
    const int height = 2 * margin + square * 2 * static_cast<int>(sheet.rows.size());
    return paintToImage(width, height, [&] {
        fillRect(0, 0, static_cast<float>(width), static_cast<float>(height), darkInk, 255);
        int line = 0;
        for (const SheetRow& row : sheet.rows) {
            shogiLetters = row.letters ? 1 : 0;
            for (int parity = 0; parity < 2; ++parity, ++line) {
                const auto y = static_cast<float>(margin + line * square);
                for (std::size_t i = 0; i < row.pieces.size(); ++i) {
                    const auto x = static_cast<float>(margin + static_cast<int>(i) * square);
                    const bool light = (static_cast<int>(i) + parity) % 2 == 0;
                    fillRect(x, y, static_cast<float>(square), static_cast<float>(square),
                             light ? lightSquareColour : darkSquareColour, 255);
                    drawPiece(sheet.kind, row.pieces[i].letter, row.pieces[i].promoted, x, y,
                              static_cast<float>(square));
                }
            }
        }
        shogiLetters = 0;
    });
}
} // namespace

int main(int argc, char** argv)
{
    try {
        const std::filesystem::path folder = argc > 1 ? argv[1] : ".";
        std::filesystem::create_directories(folder);
        for (const Sheet& sheet : sheets()) {
            for (const int square : {24, 48, 96}) {
                const auto path = folder / (std::string(sheet.name) + "-" + std::to_string(square) + ".png");
                writeImagePng(drawSheet(sheet, square), path);
                std::printf("%s\n", path.c_str());
            }
        }
        releasePieceGlyphs();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render-pieces: %s\n", e.what());
        return 2;
    }
}
