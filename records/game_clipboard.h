// The current line of the live game as text for the clipboard: numbered movetext ending in "*"
// for chess and checkers, a USI position command for shogi.
#pragma once

#include <string>

// The moves from the start position to currentNode.
std::string clipboardLineText();

// Puts clipboardLineText on the clipboard.
void copyGameToClipboard();
