// The persona's dialogue as the game session drives it: the line on screen, the line waiting
// to be shown, the idle-remark timer, and the calls that pick, show and react.
#pragma once

#include <cstdint>

// What each line number is for; the texts themselves come from the dialogue files.
inline constexpr std::int32_t greetingLine = 0;
inline constexpr std::int32_t idleLineCount = 19;         // lines 0..18
inline constexpr std::int32_t firstReactionLine = 19;     // lines from here on react to a game event
inline constexpr std::int32_t firstOfferReactionLine = 22; // + the offered piece's index in "prnbq"
inline constexpr std::int32_t mateAvailableLine = 27;     // the user has a mating move
inline constexpr std::int32_t personaMatedLine = 28;
inline constexpr std::int32_t firstShogiLine = 29;        // 29..37
inline constexpr std::int32_t shogiLineCount = 9;
inline constexpr std::int32_t firstCheckersLine = 38;     // 38..39
inline constexpr std::int32_t checkersLineCount = 2;
inline constexpr std::int32_t dialogueOff = 4;            // the dialogueFrequency that silences the persona

extern std::int32_t shownLine;        // number of the line on screen
extern std::int32_t pendingLine;      // waits until the current line has been read, -1 none
extern std::int64_t lineVisibleUntil; // tick by which the current line has been read
extern std::int64_t nextIdleAt;       // tick at which the next idle remark is due
extern std::int32_t lastIdleLine;     // number of the last idle line (0..18) shown

// A line number in first .. first + count - 1, not repeating within the range before all have
// come up and never the line on screen.
std::int32_t pickDialogueLine(std::int32_t first, std::int32_t count);
// Shows the line now (forced, or once the current one has been read) or makes it pending.
void sayLine(std::int32_t line, bool force);
// The shell's 100 ms step: shows a pending line whose time has come, or an idle remark when due.
void dialogueTick();
// The persona's reaction after a move's position result.
void personaReact();

// The picks start over from empty ranges with this seed; the program seeds from the tick
// count on the first pick, tests seed to get the same picks every run.
void seedDialogue(std::uint32_t seed);
