// The main window's answers to its events: pointer conversion, mouse presses on the board and
// on sliders, the timers, engine and frame-tick messages, dropped files and the close guard.
// Runs on the UI thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/game_screen_services.h"
#include "core/shell_services.h"
#include "platform/window/native_window.h"
#include "shell/ui_timers.h"

inline constexpr std::uint32_t frameTickMessage = appMessageBase + 19;
inline constexpr std::uint32_t gamepadMessage = appMessageBase + 21;
inline constexpr std::uint32_t textEntryMessage = appMessageBase + 23;

inline constexpr std::uint64_t doubleClickMs = 500;

// Where the 1260 x 810 canvas sits in the window: scale and offset, letterboxed and centred.
struct CanvasPlacement {
    float scale = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};
CanvasPlacement canvasPlacement(int windowWidth, int windowHeight);
extern CanvasPlacement canvasPlace;

// The pointer state the mouse handlers share: one record, windowPointer, which the event loop
// passes to each handler. Painters read it.
struct PointerState {
    std::int32_t pointerX = 0; // canvas units, updated first for every mouse event
    std::int32_t pointerY = 0;
    std::uint64_t hoverChangeTick = 0;
    std::int32_t activeSlider = -1; // the slider being dragged
    std::int32_t pressSquare = -1;  // the board square of the current left press
    std::uint8_t pieceDragActive = 0;
    std::uint8_t selectedOnPress = 0;
    std::int32_t rightDragSquare = -1;
    // The last press on an empty square, for a double press.
    std::int32_t lastTapSquare = -1;
    std::uint64_t lastTapTick = 0;
    std::string lastTapText;
    std::int32_t lastTapNode = -1;
    std::uint8_t mouseCaptured = 0;
    std::uint8_t mouseButtonDown = 0; // the left button is held
    // Position-editor drag: the pressed square, where the pointer is and was pressed (canvas units).
    std::int32_t editorDragSource = -1;
    float editorDragPoint[2] = {0, 0};
    float editorPressPoint[2] = {0, 0};
    std::uint8_t editorDragMoved = 0;
    std::int64_t spectatorMouseTick = 0; // the last move over the spectator display
    // The single press that began the current click gesture: the command under it (-1 none) and
    // where, in canvas units. A later press of the same double click runs its command only while
    // that spot still holds that command: a click aims at what was there when the gesture began.
    std::int32_t gestureCommand = -1;
    std::int32_t gestureX = 0;
    std::int32_t gestureY = 0;
};
extern PointerState windowPointer;

// What the poll timer saw last.
extern std::int64_t spectatorRepaintTick;
extern std::uint8_t loadToastShown;
extern std::uint8_t promotionToastShown;
extern std::uint8_t windowMinimized;

// Colours of user arrows and square marks: the setting's choice, or Shift, Ctrl, Alt.
inline constexpr std::uint32_t userArrowPalette[5] = {0xF5B638, 0xE8463A, 0x3D8CFF, 0x2FE07A, 0xFFF3D6};
inline constexpr std::size_t userArrowLimit = 600;
// No arrow or mark of the live position is stored.
bool noArrowsForLivePosition(const std::vector<UserArrow>& arrows);
std::vector<UserArrow>::iterator findUserArrow(std::int32_t from, std::int32_t to, const std::string& positionText);
// The window needs painting; set by every repaint request, cleared by the paint.
extern std::uint8_t windowInvalid;
// The main loop ends once this is set (the window was destroyed).
extern std::uint8_t quitRequested;

// Shared with the frame-tick thread.
extern std::atomic<std::uint8_t> animating;
extern std::atomic<std::uint8_t> frameTickPending;

void windowPointFromEvent(PointerState& pointer, int x, int y);
// Board square under the canvas point, -1 outside; mirrored while the board is flipped.
std::int32_t squareAtPoint(int x, int y);

void captureMouse(PointerState& pointer);
// Releasing the capture is also losing it: presses, drags and slider drags end.
void releaseMouse(PointerState& pointer);
void onCaptureLost(PointerState& pointer);

// What a dropped file's name asks for.
enum class DropAction : std::int32_t { Ignore = 0, OpenTournament = 1, ImportGame = 2 };
DropAction dropAction(const std::string& name, bool linkGameShown, bool loadPending);
void onFileDropped(const std::string& name);

// Any request to close (the close button, the window manager, a signal): true when the window
// is to be destroyed; false while the leave dialog asks.
bool onCloseRequested();

// The work of a due timer, animationTimer or pollTimer.
void onTimer(int timer, std::uint64_t now);
// The animation timer has work: a game clock runs, an engine result waits for its time, or the
// organiser or the spectator display may flash.
bool animationTimerHasWork();

void onEngineMessage();
void onFrameTick();
void onPostedMessage(std::uint32_t message, std::int64_t wParam, std::int64_t lParam);

void onMouseDown(PointerState& pointer, int button, int clicks, std::uint64_t now);
void onMouseUp(PointerState& pointer, int button, std::uint32_t modifiers);
void onMouseMove(PointerState& pointer, std::uint64_t now);
void onMouseWheel(int delta);

// One event from the window; sets quitRequested when the loop is to end.
void handleWindowEvent(const platform::WindowEvent& event, std::uint64_t now);
