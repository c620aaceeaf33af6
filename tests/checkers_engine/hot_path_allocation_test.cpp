// The search calls these on every node: they must not touch the heap.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "checkers_engine/hand_eval.h"
#include "checkers_engine/opening_book.h"
#include "core/checkers_board.h"
#include "core/checkers_movegen.h"
#include "core/checkers_text.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

TEST(HotPathAllocation, GenerationMakingAndEvaluationAllocateNothing)
{
    initCheckersTables();
    const char* const texts[] = {"B:W21-32:B1-12", "B:W15,16,23,24:BK18", "W:WK3,11,K22,25,29:B6,10,K19,23,K30",
                                 "B:WK5,K29:BK14,K20"};
    std::string book = "XQBK";
    book.append("\x01\0\0\0\0\0\0\0", 8);
    ASSERT_TRUE(openingBookAttach(book.data(), book.size()));
    // Builds the term names and anything else made once on first use.
    (void)setEvalParam("king", evalTerms.king);

    for (const char* text : texts) {
        CheckersPosition position;
        ASSERT_TRUE(checkersParseFen(position, text));
        const long before = allocations.load();

        CheckersMove moves[checkersMaxMoves];
        CapturePath paths[checkersMaxMoves];
        const int count = checkersGenerateMoves(position, moves, paths);
        for (int i = 0; i < count; ++i) {
            CheckersPosition child = position;
            checkersMakeMove(child, moves[i]);
            (void)checkersEvaluate(child);
            (void)kingDistanceTerm(child, 0);
            (void)checkersHasCapture(child, child.sideToMove);
            (void)checkersMobility(child, 0);
        }
        (void)checkersPerft(position, 3);
        CheckersMove move;
        int weight = 0;
        (void)openingBookPick(position, 1, 10, move, weight);

        EXPECT_EQ(allocations.load(), before) << text;
    }
    openingBookAttach(nullptr, 0);
}
