// The practice card's text (how the last answer was judged) and the grading words it shares with
// the analysis panel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// 0 below the game's low threshold, 1 up to its high one, 2 from there.
std::int32_t lossGrade(std::int32_t lossCp);
// The persona's grading of a loss; empty outside 5..89999.
std::u16string lossGradeText(std::int32_t lossCp);
// Each key in turn replaced everywhere by its value.
std::u16string substitutePlaceholders(std::u16string text,
                                      const std::vector<std::pair<std::u16string_view, std::u16string_view>>& pairs);
std::u16string practiceCardText();
