#include "shell/draw/chrome.h"

std::vector<HitRegion> hitRegions;
CommandId hoveredCommand = -1;

CommandId hitTest(float x, float y)
{
    for (const HitRegion& region : hitRegions) {
        if (x >= region.x && x < region.x + region.width && y >= region.y && y < region.y + region.height)
            return region.command;
    }
    return -1;
}
