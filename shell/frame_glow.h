// The backdrop glow as the shown frame carries it from one frame to the next. The glow moves
// slowly: from frame to frame only a few of its values change, so only the glow points whose
// value changed are written again, with the points of the tiles the frame took back from the
// composite. The pixels come out as if the glow were added to the whole composite each frame.
#pragma once

#include "platform/draw/pixel_image.h"
#include "shell/draw/backdrop_glow.h"
#include "shell/frame_changes.h"

// Notes each glow point's table entry and tile (of the set, sized for the frame); call whenever
// the points are collected again. The frame's glow is then unknown.
void indexFrameGlow(const TileSet& tiles, int width, int height);
// The frame's glow pixels are unknown: the frame was copied whole from the composite, or is new.
void forgetFrameGlow();
// The frame carries the glow of an earlier frame.
bool frameGlowShown();
// Brings the frame's glow to the table's values, the pixels taken from the composite. Written are
// the points in the restored tiles (copied from the composite this frame), the points whose value
// differs from the frame's, or every point when the frame's glow is unknown; each tile written
// in is marked in changed (those restored are the caller's already). Both sets have the tiles of
// the index.
void refreshFrameGlow(platform::PixelImage& frame, const platform::PixelImage& composite, const TileSet& restored,
                      const GlowTable& table, TileSet& changed);
