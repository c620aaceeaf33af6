// Text on currentCanvas: "Segoe UI" (or "Georgia" when serif) mapped to installed fonts by
// language, shrunk until it fits its box and remembered, so redrawing costs no fitting.
// Text is always plain text, never markup.
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/draw/draw_state.h"

// The fit cache is emptied as a whole before a lookup once it holds this many fits.
constexpr std::size_t textFitLimit = 2049;
// Fitting never shrinks below this size.
constexpr float smallestFittedSize = 10.0f;
// Larger requested sizes are taken as this: nothing bigger fits on the canvas, and fitting
// steps down by 1 from the requested size (a float step of 1 stalls at huge sizes).
constexpr float largestTextSize = 1000.0f;
// A one-line text fits when it is this much narrower than its box.
constexpr float textFitMargin = 4.0f;
// lastStatus of a text drawn while its face's first family is not installed.
constexpr std::int32_t textFontMissingStatus = 0x1000;

enum TextAlignment { AlignNear = 0, AlignCentre = 1, AlignFar = 2 };

// The text in the box (x, y, w, h): horizontally aligned 0 near, 1 centre, 2 far; vertically
// centred; shrunk in steps of 1 (to size 10 at the least) until one line is at most w - 4 wide,
// or, when wrapping, until the lines fit h; whatever still does not fit ends in an ellipsis.
// Nothing is drawn outside the box.
void drawText(std::u16string_view text, float x, float y, float w, float h, float size, std::uint32_t colour,
              int alignment, bool bold, bool wrap, bool serif);
// True when the text on one line in the sans face is at most maxWidth - 4 wide.
bool textFits(std::u16string_view text, float maxWidth, float size, bool bold);

// The cached font for the size (by tenths, truncated) and style, made on first use.
FontRecord& fontFor(float size, bool bold, bool serif);
// Device pixels covered by 100 canvas units along x on the current canvas.
int scale100();

// Picks the fonts for the language (0..12; others are English). A change empties both
// text caches, since fonts and fits were made with the other language's faces.
void setTextLanguage(int languageIndex);
// Releases every cached font, fit and laid-out text (at shutdown).
void releaseTextCaches();
