#include "shell/draw/shared_rows.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

void forEachRowShared(int rows, const std::function<void(int)>& row)
{
    const int shares = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, rowThreads));
    auto rowsFrom = [rows, shares, &row](int first) {
        for (int y = first; y < rows; y += shares) row(y);
    };
    std::vector<std::thread> helpers;
    int share = 1;
    try {
        for (; share < shares; ++share) helpers.emplace_back(rowsFrom, share);
    } catch (const std::system_error&) {
        // No thread to spare: this one takes the shares left over.
    }
    for (int rest = share; rest < shares; ++rest) rowsFrom(rest);
    rowsFrom(0);
    for (std::thread& helper : helpers) helper.join();
}
