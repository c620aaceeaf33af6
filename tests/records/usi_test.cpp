#include "records/usi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string startSfen = "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b - 1";

TEST(UsiTest, SquaresConvertBothWays)
{
    EXPECT_EQ(squareToUsi('a', '1'), "9i");
    EXPECT_EQ(squareToUsi('9', 'i'), "a1");
    EXPECT_EQ(squareToUsi('e', '5'), "5e");
    EXPECT_EQ(squareToUsi('i', '9'), "1a");
    for (const char* square : {"a1", "c3", "i9", "e5"}) {
        const std::string usi = squareToUsi(square[0], square[1]);
        EXPECT_EQ(squareToUsi(usi[0], usi[1]), square);
    }
}

TEST(UsiTest, MovesConvertBothWays)
{
    const std::pair<const char*, const char*> internalToUsi[] = {
        {"c3c4", "7g7f"}, {"h2b8+", "2h8b+"}, {"P@e5", "P*5e"}, {"b2h8+", "8h2b+"}};
    for (const auto& [internal, usi] : internalToUsi) {
        EXPECT_EQ(moveToUsi(internal), usi);
        EXPECT_EQ(usiToMove(usi), internal);
    }
    EXPECT_EQ(moveToUsi("p@e5"), "P*5e");
    EXPECT_EQ(usiToMove("p*5e"), "P@e5");
    // Unusable texts come back as they were.
    EXPECT_EQ(moveToUsi("a1b"), "a1b");
    EXPECT_EQ(moveToUsi(""), "");
    EXPECT_EQ(usiToMove("resign"), "resign");
    EXPECT_EQ(usiToMove("7g7"), "7g7");
    EXPECT_EQ(usiToMove(""), "");
}

// (input, expected) pairs of a conversion.
using Conversions = std::vector<std::pair<std::string, std::string>>;

TEST(UsiTest, PositionToSfenCountsThePiecesInHand)
{
    const Conversions cases = {
        {"lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w - - 0 1", startSfen},
        {"4k4/9/9/9/9/9/9/9/4K4[PPPrb] b - - 0 1", "4k4/9/9/9/9/9/9/9/4K4 w 3Prb 1"},
        {"4k4/9/9/9/9/9/9/9/4K4[pPbRPRg] w - - 0 1", "4k4/9/9/9/9/9/9/9/4K4 b 2R2Pbgp 1"},
        {"4k4/9/9/9/9/9/9/9/4K4 w", "4k4/9/9/9/9/9/9/9/4K4 b - 1"},
        {"onefield", ""},
        {"", ""},
    };
    for (const auto& [position, sfen] : cases) EXPECT_EQ(positionToSfen(position), sfen) << position;
}

TEST(UsiTest, SfenToPositionReadsCountsAndSwapsTheSideLetter)
{
    const std::string start = "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w - - 0 1";
    const Conversions cases = {
        {"sfen " + startSfen, start},
        {startSfen, start},
        {"lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL w - 1",
         "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1"},
        {"4k4/9/9/9/9/9/9/9/4K4 b 2P3p 1", "4k4/9/9/9/9/9/9/9/4K4[PPppp] w - - 0 1"},
        {"4k4/9/9/9/9/9/9/9/4K4 b 10p 1", "4k4/9/9/9/9/9/9/9/4K4[pppppppppp] w - - 0 1"},
        {"4k4/9/9/9/9/9/9/9/4K4 b 1P0r", "4k4/9/9/9/9/9/9/9/4K4[Pr] w - - 0 1"},
        {"4k4/9/9/9/9/9/9/9/4K4 b 18P 1", "4k4/9/9/9/9/9/9/9/4K4[" + std::string(18, 'P') + "] w - - 0 1"},
        {"4k4/9/9/9/9/9/9/9/4K4 b", ""},
        {"4k4/9/9/9/9/9/9/9/4K4 x - 1", ""},
        {"", ""},
        // A huge count is refused rather than built.
        {"4k4/9/9/9/9/9/9/9/4K4 b 99999999999999999999999P 1", ""},
        {"4k4/9/9/9/9/9/9/9/4K4 b 251P 1", ""},
        {"4k4/9/9/9/9/9/9/9/4K4 b 200P200p 1", ""},
    };
    for (const auto& [sfen, position] : cases) EXPECT_EQ(sfenToPosition(sfen), position) << sfen;
}

TEST(UsiTest, ReadsThePositionCommandsTheCopyWrites)
{
    std::string root;
    std::vector<std::string> moves;
    readUsiPosition("position startpos moves 7g7f 3c3d 8h2b+ P*5e  ", root, moves);
    EXPECT_EQ(root, shogiStartText);
    EXPECT_EQ(moves, (std::vector<std::string>{"c3c4", "g7g6", "b2h8+", "P@e5"}));

    readUsiPosition("position sfen 4k4/9/9/9/9/9/9/9/4K4 b 2P 1 moves 5i5h", root, moves);
    EXPECT_EQ(root, "4k4/9/9/9/9/9/9/9/4K4[PP] w - - 0 1");
    EXPECT_EQ(moves, std::vector<std::string>{"e1e2"});

    // A line without moves ends in " moves" with nothing after it.
    readUsiPosition("position sfen 4k4/9/9/9/9/9/9/9/4K4 w - 1 moves", root, moves);
    EXPECT_EQ(root, "4k4/9/9/9/9/9/9/9/4K4[] b - - 0 1");
    EXPECT_TRUE(moves.empty());
    readUsiPosition("position startpos moves", root, moves);
    EXPECT_EQ(root, shogiStartText);

    // A text that is no SFEN is passed on as it is, for the position check to judge.
    readUsiPosition("4k4/9/9/9/9/9/9/9/4K4[] w - - 0 1", root, moves);
    EXPECT_EQ(root, "4k4/9/9/9/9/9/9/9/4K4[] w - - 0 1");
}

} // namespace
