// The window service on SDL's dummy video driver: messages posted from other threads arrive on
// the waiting thread with their numbers and parameters, in order, and none is lost.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/window/native_window.h"

TEST(NativeWindow, MessagesPostedFromOtherThreadsArriveInOrder)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::startWindowSystem();
    platform::NativeWindow* window = platform::openNativeWindow("test", 320, 200, nullptr);
    constexpr std::uint32_t first = 0x8000;
    constexpr int count = 200;
    std::thread poster([] {
        for (int i = 0; i < count; ++i) platform::postNativeMessage(first + static_cast<std::uint32_t>(i), i, -i);
    });
    std::vector<std::uint32_t> received;
    std::vector<std::int64_t> params;
    platform::WindowEvent event;
    for (int waits = 0; received.size() < count && waits < 2000; ++waits) {
        if (platform::waitWindowEvent(event, 10) && event.kind == platform::WindowEventKind::Posted) {
            received.push_back(event.message);
            params.push_back(event.wParam * 1000 + event.lParam);
        }
    }
    poster.join();
    ASSERT_EQ(received.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(received[i], first + static_cast<std::uint32_t>(i));
        EXPECT_EQ(params[i], i * 1000 - i);
    }
    int width = 0;
    int height = 0;
    platform::nativeWindowSize(window, width, height);
    // The 320 x 200 asked for is below the window's minimum size, which wins.
    EXPECT_EQ(width, 560);
    EXPECT_EQ(height, 420);
    platform::closeNativeWindow(window);
    platform::stopWindowSystem();
}
