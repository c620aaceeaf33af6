#include <atomic>
#include <memory>

#include <gtest/gtest.h>

#include "shell/draw/shared_rows.h"

namespace {

// Row counts below, at and above the thread count, and one that does not divide evenly.
TEST(SharedRows, EveryRowIsDoneExactlyOnce)
{
    for (const int rows : {0, 1, 2, 3, 4, 5, 7, 811}) {
        const auto done = std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(rows) + 1);
        forEachRowShared(rows, [&done, rows](int y) {
            done[static_cast<std::size_t>(y >= 0 && y < rows ? y : rows)].fetch_add(1);
        });
        for (int y = 0; y < rows; ++y) EXPECT_EQ(done[static_cast<std::size_t>(y)].load(), 1) << rows << " rows, row " << y;
        EXPECT_EQ(done[static_cast<std::size_t>(rows)].load(), 0) << rows << " rows: a row outside was asked for";
    }
}

} // namespace
