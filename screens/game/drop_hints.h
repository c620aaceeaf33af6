// The shogi drop practice on the analysis board's practice tab: why a drop is refused, its hint
// texts and the card that explains the refusal (the test for the mode is dropHintPracticeOn of
// board input).
#pragma once

#include <cstdint>
#include <string>

// Why the drop-hint practice refuses the drop (selected hand square, target): 3..6, 0 none.
std::int32_t dropRefusalReason(std::int32_t fromSquare, std::int32_t toSquare);
// Text i (0..6) of the hint table in the current language.
std::u16string dropHintText(std::int32_t i);
// The practice card's lines: the refused rule, the selected piece and its moves, or the prompt.
std::u16string dropHintCardText();
