// A tracked painting tells the boxes it drew on: the frame's layers are cleared and sent by them,
// so a pixel drawn outside them would stay on screen. Every kind of drawing, under the window's
// scale.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pixel_checks.h"
#include "shell/draw/canvas.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/offscreen.h"
#include "shell/draw/shapes.h"

namespace {

struct Painting {
    std::string name;
    std::function<void()> paint;
};

TEST(DrawnExtent, HoldsEveryPixelEachKindOfDrawingTouches)
{
    const platform::PixelImage sprite = platform::makePixelImage(6, 4, 0xFF20A040);
    const Painting paintings[] = {
        {"fill", [] { fillRect(30.3f, 40.6f, 20, 10, 0x336699, 255); }},
        {"mitred outline", [] { strokeRect(60, 50, 40, 30, 0xFF8800, 6); }},
        {"sharp mitre", [] {
             // About 14 degrees: mitred (under the limit of 10), the tip far past the corner point.
             const CanvasPoint points[3] = {{100, 100}, {160, 107.4f}, {100, 114.8f}};
             strokePolyline(points, 3, 0xFFFFFF, 5, 255);
         }},
        {"round line", [] { drawLine(200, 30, 260, 120, 0xFFFFFF, 9, 200); }},
        {"dot", [] { drawLine(300, 60, 300, 60, 0xFFFFFF, 8, 255); }},
        {"circle", [] { fillCircle(150, 200, 25, 0x112233, 0xFFFFFF, 3, 255); }},
        {"arc", [] { strokeArc(300, 200, 40, 30, 200, 0xFFFFFF, 4, 255); }},
        {"full circle", [] { strokeArc(100, 100, 30, 0, 360, 0xFFFFFF, 5, 255); }},
        {"round polyline", [] {
             const CanvasPoint points[4] = {{20, 20}, {60, 5}, {90, 40}, {95, 41}};
             strokeRoundPolyline(points, 4, 0xFFFFFF, 3.8f, 60);
         }},
        {"segments", [] {
             const CanvasSegment segments[2] = {{10, 300, 11, 303, 0xFFFFFF, 0.9f, 200}, {380, 10, 380, 60, 0xFFFFFF, 5, 80}};
             drawSegments(segments, 2);
         }},
        {"gradient", [] { fillGradientRect(20, 220, 50, 30, 0x000000, 0xFFFFFF, 255, 128); }},
        {"image", [&sprite] { drawImageRect(sprite, 200, 220, 30, 20, platform::ImageFilter::Smooth); }},
        {"text", [] { drawText(u"Wg  ÅÇ 王", 20, 150, 200, 40, 22, 0xFFFFFF, AlignNear, true, false, false); }},
        {"turned", [] {
             saveCanvasState();
             translateCanvas(330, 120);
             rotateCanvas(37);
             fillRect(-20, -5, 40, 10, 0xFFFFFF, 255);
             restoreCanvasState();
         }},
        {"clear in a clip", [] {
             clipCanvasRect(50.5f, 260, 60, 20);
             clearCanvas(0xFFFFFF, 255);
         }},
    };
    for (const Painting& painting : paintings) {
        platform::PixelImage image = platform::makePixelImage(720, 560);
        std::vector<platform::DrawnExtent> boxes;
        const bool drew = paintIntoTracked(
            image,
            [&] {
                translateCanvas(11.3f, 5.7f);
                scaleCanvas(1.7777f, 1.7777f);
                painting.paint();
            },
            boxes);
        ASSERT_FALSE(inkBox(image).empty()) << painting.name;
        ASSERT_TRUE(drew) << painting.name;
        EXPECT_EQ(inkOutsideBoxes(image, boxes), 0) << painting.name;
    }
}

TEST(DrawnExtent, KeepsABoxForEachOperationSoTheSpaceBetweenStaysUnmarked)
{
    platform::PixelImage image = platform::makePixelImage(400, 300);
    std::vector<platform::DrawnExtent> boxes;
    ASSERT_TRUE(paintIntoTracked(
        image,
        [] {
            drawLine(10, 10, 12, 14, 0xFFFFFF, 1.5f, 200);
            fillCircle(380, 280, 6, 0xFFFFFF, 0, 0, 255);
            strokeArc(200, 150, 30, 0, 90, 0xFFFFFF, 2, 255);
        },
        boxes));
    EXPECT_EQ(inkOutsideBoxes(image, boxes), 0);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_FALSE(inSomeBox(boxes, 100, 100));
    EXPECT_FALSE(inSomeBox(boxes, 300, 200));
    EXPECT_FALSE(inSomeBox(boxes, 150, 150)) << "left of the arc";
}

TEST(DrawnExtent, IsCutToTheClipAndEmptyWhenNothingWasDrawn)
{
    platform::PixelImage image = platform::makePixelImage(200, 200);
    std::vector<platform::DrawnExtent> boxes;
    EXPECT_FALSE(paintIntoTracked(image, [] {}, boxes));
    EXPECT_FALSE(paintIntoTracked(image, [] { fillRect(300, 300, 50, 50, 0xFFFFFF, 255); }, boxes))
        << "outside the target";

    ASSERT_TRUE(paintIntoTracked(
        image,
        [] {
            clipCanvasRect(20, 30, 40, 50);
            fillRect(0, 0, 200, 200, 0xFFFFFF, 255);
        },
        boxes));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_GE(boxes[0].x, 18);
    EXPECT_GE(boxes[0].y, 28);
    EXPECT_LE(boxes[0].x + boxes[0].width, 62);
    EXPECT_LE(boxes[0].y + boxes[0].height, 82);
}

} // namespace
