// The text-entry box: a box of our own drawn over the entry prompt, for a position text (several
// lines) or a name list, a team list, a Link invitation or the user's Link alias (one line each).
// While it is open it takes the keyboard, typed and composed text, and presses on its field; only
// the prompt's commit (90), cancel (91) and done (92) commands act. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/command_ids.h"
#include "platform/window/native_window.h"
#include "shell/pending_hooks.h"
#include "shell/text_edit.h"

// The limits of the boxes, in UTF-16 code units.
inline constexpr std::size_t positionEntryLimit = 4096;
inline constexpr std::size_t invitationEntryLimit = 200;
inline constexpr std::size_t nameEntryLimit = 40;
// A paste reads at most this much of the clipboard (a name list adds every name in it).
inline constexpr std::size_t pastedTextLimit = 65536;

struct TextEntryBox {
    bool open = false;
    TextEdit edit;
    // Where the prompt last placed the field (canvas units) and the view of the text in it:
    // written by drawTextEntryBox, read by the pointer and the input method's rectangle.
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
    float scrollX = 0;
    float scrollY = 0;
    bool selecting = false; // the left button went down in the field and is held
    // The input method's rectangle last handed to the platform (window pixels).
    int inputRect[4] = {0, 0, 0, 0};
};
extern TextEntryBox textEntryBox;

bool textEntryOpen();
// Kinds PlayerNames, TeamNames, Invitation and Alias.
void openLineEntry(std::int32_t kind);
// Mode 1: pre-filled with the live position. Declared for the game logic in core/shell_services.h.
void openPositionEntry(std::int32_t mode);
void closeTextEntry();

// Commit (90), cancel (91) or done (92) of a one-line box. In a name box the typed text is one
// name as it stands; one that is not added stays in the box, selected, and the status line and
// the error sound say so.
void commitTextEntry(CommandId id);
// Commit or cancel of the position box; with a one-line box open, its commit or cancel.
void commitPositionEntry(bool commit);
// The prompt's commands while the box is open: 90, 91 and 92 for a one-line box, 90 and 91 for the
// position box; every other id is ignored.
void runTextEntryCommand(CommandId id);

// Adds the names of a pasted list (split at tab, line breaks, commas and semicolons), skipping
// those already there in any letter case; the number added. The organiser's status line reports
// how many went in of how many, with the error sound when one was left out.
std::int32_t addEnteredNames(std::int32_t kind, std::u16string_view text);
// What one committed entry does.
void runTextEntryAction(std::int32_t kind, std::u16string_view text);

// Input while the box is open.
void textEntryKeyDown(platform::EditKey key, std::uint32_t modifiers);
void textEntryTextInput(const std::string& utf8);
void textEntryComposition(const std::string& utf8, std::int32_t cursorCharacters);
// A left press at a canvas point: true when it was in the field (the caret goes there).
bool textEntryPointerDown(float x, float y, int clicks, bool shift);
void textEntryPointerMove(float x, float y);
void textEntryPointerUp();
// Up, Down, PageUp and PageDown in the position box, by the laid-out lines.
void moveCaretByLines(platform::EditKey key, bool extend);

// Draws the box over the field the prompt leaves for it (canvas units).
void drawTextEntryBox(float x, float y, float w, float h);
