// Move generation, making moves and perft run at every node: they must not touch the heap.
#include "variant_engine/shogi_movegen.h"
#include "variant_engine/shogi_text.h"

#include <gtest/gtest.h>

#include "tests/support/counting_allocator.h"

TEST(ShogiHotPathAllocation, GenerationMakingAndPerftAllocateNothing)
{
    const char* const texts[] = {
        "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w - - 0 1",
        "l4r2l/2b1g2k1/pp2n1npp/3GSpp2/9/P2B1P1PP/1PPP1SP2/3SRK3/LNG2G1NL[SPPPp] w - - 1 28",
        "4k4/9/4S4/9/9/9/9/9/3LKL3[P] w - - 0 1",                  // a pawn drop that would mate
        "4k4/9/9/9/9/9/3n5/4r4/4K4[GP] w - - 0 1",                // double check
    };
    for (const char* text : texts) {
        shogi::Position p;
        ASSERT_TRUE(shogi::readPositionText(text, p)) << text;
        const long before = allocations.load();

        shogi::MoveList list;
        shogi::generateLegalMoves(p, list);
        for (int i = 0; i < list.count; ++i) {
            shogi::Position next = p;
            shogi::applyMove(next, list.moves[i]);
            (void)shogi::sideInCheck(next, next.sideToMove);
        }
        (void)shogi::perft(p, 2);
        shogi::Move move = 0;
        (void)shogi::findLegalMove(p, "P@e5", move);

        EXPECT_EQ(allocations.load(), before) << text;
    }
}
