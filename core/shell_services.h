// What the game logic needs from the application shell: the main window and its messages,
// repaint requests, the settings it reads and sound. The shell defines the functions; the data
// is defined in core/shell_services.cpp.
#pragma once

#include <cstdint>
#include <string_view>

// A window of the shell; opaque here, null while the window does not exist.
struct ShellWindow;
using WindowHandle = ShellWindow*;

extern WindowHandle mainWindow;

// Message numbers posted to the main window from other threads.
inline constexpr std::uint32_t appMessageBase = 0x8000;
inline constexpr std::uint32_t engineOutputMessage = appMessageBase;     // engine results are queued
inline constexpr std::uint32_t linkEventMessage = appMessageBase + 40;   // Link events are queued

// Thread-safe and non-blocking; the message is handled later on the UI thread.
void postWindowMessage(WindowHandle window, std::uint32_t message);

// Repaint flags: the next paint redraws the whole scene, or only the board when sceneDirty is clear.
extern std::uint8_t sceneDirty;
extern std::uint8_t boardDirty;
// Sets both flags and invalidates the main window when it exists.
void requestRepaint();
// Sets boardDirty only and invalidates the main window when it exists.
void requestBoardRepaint();

// The full-page screen shown.
enum class ScreenState : std::int32_t {
    Game = 0,
    Settings = 1,
    Language = 2,
    NewGame = 3,
    ConfirmResign = 4,
    ConfirmDraw = 5,
    Controls = 6,
    Tournament = 7,
    Spectator = 8,
};
extern ScreenState screenState;

// Settings read by the game logic.
extern std::int32_t playAs;       // 0 the user plays first, 1 second, 2 random
extern std::int32_t difficulty;   // 0..4, 4 full strength
extern std::uint8_t memeOpenings;
extern std::int32_t motionLevel;  // 0 no animation, 50, 100, 180
extern std::uint8_t reducedMotion;
extern std::int32_t volume;       // 0..100
// How much the persona talks: 0 extremely talkative, 1 frequent, 2 normal, 3 occasional, 4 off.
extern std::int32_t dialogueFrequency;
extern std::uint8_t soundOff;

// One of the synthesised sound effects; the ids the game logic plays.
using SoundId = std::int32_t;
inline constexpr SoundId soundQuietMove = 0;
inline constexpr SoundId soundCapture = 1;
inline constexpr SoundId soundCheck = 2;
inline constexpr SoundId soundPromotion = 3; // also a correct answer or a saved file
inline constexpr SoundId soundGameOver = 4;  // also a flag fall or a Link game ended by the host
inline constexpr SoundId soundCastling = 5;  // also a Link game starting
inline constexpr SoundId soundDrop = 6;
inline constexpr SoundId soundCheckersMove = 7;
inline constexpr SoundId soundWrong = 8;     // a wrong guess, no mistake found
inline constexpr SoundId soundError = 9;     // also low time or a refused move

// Fire and forget; nothing happens when the volume is 0 or sound is off. Never fails.
void playSound(SoundId sound);

// Opens the text-entry box for a position text (kind 1), pre-filled with the current position.
void openPositionEntry(std::int32_t kind);

// Puts the text on the system clipboard as Unicode text (a game's line, a Link invitation). A
// clipboard that cannot be opened or filled stays as it was; nothing is reported.
void copyTextToClipboard(std::u16string_view text);
