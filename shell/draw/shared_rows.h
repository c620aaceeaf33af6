// Images computed pixel by pixel, each row standing alone: a few threads share the rows.
#pragma once

#include <functional>

// The most threads, this one included, that share the rows of one image.
inline constexpr unsigned rowThreads = 4;

// Calls row(y) once for every y in 0 .. rows - 1. Each thread takes every n-th row (cut-outs and
// edges leave some rows cheaper than others); with no thread to spare this one does them all.
void forEachRowShared(int rows, const std::function<void(int)>& row);
