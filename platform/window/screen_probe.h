// Reads single pixels of the X screen the program runs on, so a measuring tool can see when a
// window's first frame has arrived there.
#pragma once

#include <cstdint>

namespace platform {

struct ScreenProbe;

// Null when there is no display to open.
ScreenProbe* openScreenProbe();
void closeScreenProbe(ScreenProbe* probe);

bool screenProbeSize(ScreenProbe* probe, int& width, int& height);
// The pixel at (x, y) of the root window as 0xRRGGBB; false when it cannot be read.
bool readScreenPixel(ScreenProbe* probe, int x, int y, std::uint32_t& rgb);

} // namespace platform
