// Tovrin's whole life: start-up, the event loop on the UI thread, and shutdown in a fixed order.
// Any start-up failure ends the program with exit code 2 and no window.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>

#include "core/session/engine_channel.h"
#include "core/session/engine_worker.h"
#include "core/session/game_session.h"
#include "core/session/persona.h"
#include "core/text_tables.h"
#include "core/text_util.h"
#include "platform/draw/pixel_image.h"
#include "platform/program_folder.h"
#include "platform/window/display_loss.h"
#include "platform/window/native_window.h"
#include "shell/draw/background_art.h"
#include "shell/draw/canvas.h"
#include "shell/draw/chrome.h"
#include "shell/draw/draw_state.h"
#include "shell/draw/offscreen.h"
#include "shell/draw/piece_glyphs.h"
#include "shell/draw/start_up_job.h"
#include "shell/frame_tick.h"
#include "shell/gamepad.h"
#include "shell/key_bindings.h"
#include "shell/pending_hooks.h"
#include "shell/scene_paint.h"
#include "shell/screen_seams.h"
#include "shell/sound/sound_player.h"
#include "shell/window_paint.h"
#include "shell/window_procedure.h"

namespace {
constexpr const char* windowPictureFile = "Tovrin.png";
constexpr const char* windowTitle = "Tovrin   /   Pindaxon";
constexpr int windowWidth = 1350;
constexpr int windowHeight = 898;
constexpr int iconSize = 64;

// Losing the display ends the program with this code, within a second.
constexpr int displayLostExitCode = 1;
// How long the threads get to stop first; the engines die with the process anyway.
constexpr std::chrono::milliseconds displayLostStopLimit{600};

struct Running {
    bool windowSystem = false;
    platform::NativeWindow* window = nullptr;
    std::thread engineWorkerThread;
    std::thread frameTickThread;
    // Cleared by each thread as it returns: what an ending without joins waits for.
    std::atomic<bool> engineWorkerBusy{false};
    std::atomic<bool> frameTickBusy{false};
};

// main's record, for the display-loss handler; a global would be destroyed by exit handlers.
Running* liveRun = nullptr;

// The checkers engine reads these on its first job; a missing or cut file is a broken install.
void checkDataFile(const char* name, std::uintmax_t bytes)
{
    std::error_code error;
    if (std::filesystem::file_size(name, error) != bytes || error) throw std::runtime_error("validation");
}

platform::PixelImage makeIcon(const platform::PixelImage& picture)
{
    // The portrait's head and shoulders, square.
    const float side = static_cast<float>(std::min(picture.width, picture.height));
    const float scale = static_cast<float>(iconSize) / side;
    return paintToImage(iconSize, iconSize, [&] {
        drawImageRect(picture, 0.0f, 0.0f, static_cast<float>(picture.width) * scale,
                      static_cast<float>(picture.height) * scale, platform::ImageFilter::Smooth);
    });
}

void startUp(Running& running)
{
    std::filesystem::current_path(platform::executableFolder());
    loadStartUpTexts();
    restoreDefaultBindings();
    loadSettings();
    checkDataFile(endgameDbFile, endgameDbFileBytes);
    checkDataFile(nnueFile, nnueFileBytes);
    std::optional<platform::PixelImage> picture = platform::readPng(windowPictureFile);
    if (!picture || picture->width < 1 || picture->height < 1) throw std::runtime_error("validation");
    windowPicture = std::move(*picture);
    const platform::PixelImage icon = makeIcon(windowPicture);
    startOrbTextureThread();
    // The backdrop, the chess board's texture and the static layer are drawn while the window
    // system starts; the UI thread draws nothing until the join.
    StartUpJob artwork;
    startJob(artwork, [] {
        renderWindowBackground();
        prepareBoardTexture(false, false);
        buildStaticLayer();
    });

    platform::startWindowSystem();
    running.windowSystem = true;
    int workWidth = windowWidth;
    int workHeight = windowHeight;
    platform::primaryWorkArea(workWidth, workHeight);
    running.window = platform::openNativeWindow(windowTitle, std::min(windowWidth, workWidth),
                                                std::min(windowHeight, workHeight), &icon);
    joinJob(artwork);
    joinOrbTextureThread();
    mainWindow = reinterpret_cast<WindowHandle>(running.window);
    programWindow = running.window;

    engineChannel.window = mainWindow;
    newGame(GameKind::Chess, GameMode::PlayPersona);
    sayLine(0, true);
    requestRepaint();
    showWindowWithFirstFrame(running.window);
    // The first frame needs none of these, and each would hold it up: the controller library's
    // start, the sound thread rendering its effects and the engine worker starting engine
    // processes. A sound or an engine job asked for before waits in its queue.
    startGamepad(gamepadState, mainWindow);
    startSoundPlayer(soundPlayer);
    running.engineWorkerBusy = true;
    running.engineWorkerThread = std::thread([&running] {
        engineWorkerLoop(engineChannel);
        running.engineWorkerBusy = false;
    });
    running.frameTickBusy = true;
    running.frameTickThread = std::thread([&running] {
        frameTickLoop();
        running.frameTickBusy = false;
    });
}

void runEventLoop(platform::NativeWindow* window)
{
    UiTimers timers;
    startUiTimers(timers, tickCount());
    platform::WindowEvent event;
    while (!quitRequested) {
        const std::uint64_t now = tickCount();
        while (const int timer = takeDueTimer(timers, now)) onTimer(timer, now);
        if (windowInvalid) paintWindow(window);
        if (platform::waitWindowEvent(event, timerWaitMs(timers, tickCount(), animationTimerHasWork()))) {
            handleWindowEvent(event, tickCount());
        }
    }
}

void shutDown(Running& running)
{
    clearBoardThumbnails();
    shutdownLink();
    closeTournamentJournal();
    frameTickStop.exchange(1);
    if (running.frameTickThread.joinable()) running.frameTickThread.join();
    stopGamepad(gamepadState);
    if (running.engineWorkerThread.joinable()) {
        requestEngineWorkerStop(engineChannel);
        running.engineWorkerThread.join();
    }
    stopSoundPlayer(soundPlayer);
    mainWindow = nullptr;
    programWindow = nullptr;
    engineChannel.window = nullptr;
    backBuffer = BackBuffer{};
    scaledImageCache.clear();
    windowBackground = {};
    fontCache.clear();
    textFitCache.clear();
    releaseChromeCaches();
    releaseOrbTextures();
    releasePieceGlyphs();
    windowPicture = {};
    platform::closeNativeWindow(running.window);
    running.window = nullptr;
    if (running.windowSystem) platform::stopWindowSystem();
}

// The display is gone, and the window and all drawing with it. The threads are stopped first, the
// engine worker with its engines, but never joined or waited for without a limit: the thread that
// noticed the loss may be one of them, even holding the channel's lock. Ending without exit
// handlers leaves every object alive for a thread that has not stopped by then.
void endAfterDisplayLoss()
{
    frameTickStop.exchange(1);
    gamepadState.stop.exchange(1);
    const auto limit = std::chrono::steady_clock::now() + displayLostStopLimit;
    bool workerTold = false;
    while (std::chrono::steady_clock::now() < limit) {
        workerTold = workerTold || tryRequestEngineWorkerStop(engineChannel);
        if (workerTold && !liveRun->engineWorkerBusy && !liveRun->frameTickBusy) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::_Exit(displayLostExitCode);
}
} // namespace

int main()
{
    Running running;
    liveRun = &running;
    platform::setDisplayLostHandler(endAfterDisplayLoss);
    int exitCode = 0;
    try {
        startUp(running);
        runEventLoop(running.window);
    } catch (const std::exception&) {
        exitCode = 2;
    }
    shutDown(running);
    return exitCode;
}
