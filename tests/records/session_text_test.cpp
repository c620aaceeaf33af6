// The session reader's first step alone: which texts it takes and which it refuses whole.
#include <gtest/gtest.h>

#include <string>

#include "core/live_game.h"
#include "records/session_file.h"

namespace {

// Header, the six keyed lines and a root node; parts replace the line of their key.
std::string sessionText(const std::string& game = "game\t0\t2\t1\t0", const std::string& clock = "clock\t0\t0\t0\t0\t0\t0\t0",
                        const std::string& end = "end\t0\t0", const std::string& nodes = "n\t-1\t-\t0\t0\t0\t0\t0\t-1\n",
                        const std::string& label = "label\tBlitz", const std::string& root = "root\t")
{
    return "tovrin-session 1\n" + game + "\n" + clock + "\n" + label + "\n" + root + "\n" + end + "\ncur\t0\n" + nodes;
}

const std::string e4 = "n\t-1\t-\t0\t0\t0\t0\t0\t1\nn\t0\te2e4\t0\t0\t1\t25\t12\t-1\n";

TEST(SessionText, AcceptedAndRefusedTexts)
{
    struct Case {
        const char* what;
        std::string text;
        bool accepted;
    };
    std::string crlf = sessionText();
    for (std::size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 3)) crlf.insert(at, "\r\n");
    const std::string twoNodes = "n\t-1\t-\t0\t0\t0\t0\t0\t-1\nn\t0\te2e4\t0\t0\t0\t0\t0\t-1\n";
    const Case cases[] = {
        {"the smallest file", sessionText(), true},
        {"carriage returns and blank lines", crlf, true},
        {"a moved line order", "tovrin-session 1\ncur\t0\nend\t0\t0\nroot\t\nlabel\t\nclock\t0\t0\t0\t0\t0\t0\t0\ngame\t0\t2\t1\t0\n"
                               "n\t-1\t-\t0\t0\t0\t0\t0\t-1\n", true},
        {"no header", sessionText().substr(17), false},
        {"another version", "tovrin-session 2" + sessionText().substr(16), false},
        {"a second label", sessionText() + "label\tx\n", false},
        {"an unknown key", sessionText() + "note\tx\n", false},
        {"a game line of four fields", sessionText("game\t0\t2\t1"), false},
        {"a node line of ten fields", sessionText() + "n\t0\te2e4\t0\t0\t0\t0\t0\t-1\t0\n", false},
        {"a zero byte", sessionText() + std::string(1, '\0'), false},
        {"no node line", sessionText("game\t0\t2\t1\t0", "clock\t0\t0\t0\t0\t0\t0\t0", "end\t0\t0", ""), false},
        {"a kind out of range", sessionText("game\t3\t2\t1\t0"), false},
        {"a number with junk", sessionText("game\t0x\t2\t1\t0"), false},
        {"a number of 21 characters", sessionText("game\t000000000000000000000\t2\t1\t0"), false},
        {"a leading blank", sessionText("game\t 0\t2\t1\t0"), true},
        {"a clock beyond 2^40", sessionText("game\t0\t2\t1\t0", "clock\t0\t1099511627777\t0\t0\t0\t0\t0"), false},
        {"a clock of -2^40", sessionText("game\t0\t2\t1\t0", "clock\t0\t-1099511627776\t0\t0\t0\t0\t0"), true},
        {"a root node with a parent", sessionText("game\t0\t2\t1\t0", "clock\t0\t0\t0\t0\t0\t0\t0", "end\t0\t0",
                                                  "n\t0\t-\t0\t0\t0\t0\t0\t-1\n"), false},
        {"a second root", sessionText("game\t0\t2\t1\t0", "clock\t0\t0\t0\t0\t0\t0\t0", "end\t0\t0",
                                      "n\t-1\t-\t0\t0\t0\t0\t0\t-1\nn\t-1\te2e4\t0\t0\t0\t0\t0\t-1\n"), false},
        {"a node that is its own parent", sessionText("game\t0\t2\t1\t0", "clock\t0\t0\t0\t0\t0\t0\t0", "end\t0\t0",
                                                      "n\t-1\t-\t0\t0\t0\t0\t0\t-1\nn\t1\te2e4\t0\t0\t0\t0\t0\t-1\n"), false},
        {"a duplicated variation", sessionText("game\t0\t2\t1\t0", "clock\t0\t0\t0\t0\t0\t0\t0", "end\t0\t0",
                                               twoNodes + "n\t0\te2e4\t0\t0\t0\t0\t0\t-1\n"), false},
        {"the same move under two parents", sessionText("game\t0\t2\t1\t0", "clock\t0\t0\t0\t0\t0\t0\t0", "end\t0\t0",
                                                        twoNodes + "n\t1\te2e4\t0\t0\t0\t0\t0\t-1\n"), true},
        {"a move with a blank", sessionText("game\t0\t2\t1\t0", "clock\t0\t0\t0\t0\t0\t0\t0", "end\t0\t0",
                                            "n\t-1\t-\t0\t0\t0\t0\t0\t-1\nn\t0\te2 e4\t0\t0\t0\t0\t0\t-1\n"), false},
        {"a main child of another parent", sessionText("game\t0\t2\t1\t0", "clock\t0\t0\t0\t0\t0\t0\t0", "end\t0\t0",
                                                       "n\t-1\t-\t0\t0\t0\t0\t0\t2\nn\t0\te2e4\t0\t0\t0\t0\t0\t-1\n"
                                                       "n\t1\te7e5\t0\t0\t0\t0\t0\t-1\n"), false},
        {"a main child", sessionText("game\t0\t2\t1\t0", "clock\t0\t0\t0\t0\t0\t0\t0", "end\t0\t0", e4), true},
        {"result 0 with end reason 6", sessionText("game\t0\t2\t1\t0", "clock\t0\t0\t0\t0\t0\t0\t0", "end\t0\t6"), false},
        {"result 1 with end reason 105", sessionText("game\t0\t2\t1\t0", "clock\t0\t0\t0\t0\t0\t0\t0", "end\t1\t105"), true},
        {"a Link game the host aborted", sessionText("game\t0\t1\t1\t0", "clock\t0\t0\t0\t0\t0\t0\t0", "end\t3\t110"), true},
        {"an end reason of 111", sessionText("game\t0\t1\t1\t0", "clock\t0\t0\t0\t0\t0\t0\t0", "end\t3\t111"), false},
        {"a manual end reason of 7", sessionText("game\t0\t1\t1\t0", "clock\t0\t0\t0\t0\t0\t0\t7", "end\t3\t0"), false},
        {"byoyomi in chess", sessionText("game\t0\t1\t1\t0", "clock\t1\t0\t0\t0\t30000\t0\t0"), false},
        {"byoyomi in shogi", sessionText("game\t2\t1\t1\t0", "clock\t1\t0\t0\t0\t30000\t0\t0"), true},
        {"an expired clock in analysis", sessionText("game\t0\t2\t1\t0", "clock\t1\t0\t0\t0\t0\t1\t0", "end\t1\t0"), false},
        {"an expired clock", sessionText("game\t0\t1\t1\t0", "clock\t1\t0\t0\t0\t0\t1\t0", "end\t1\t0"), true},
        {"a start position", sessionText("game\t0\t2\t1\t0", "clock\t0\t0\t0\t0\t0\t0\t0", "end\t0\t0",
                                         "n\t-1\t-\t0\t0\t0\t0\t0\t-1\n", "label\t", "root\t4k3/8/8/8/8/8/4P3/4K3 b - - 0 1"), true},
        {"a checkers start in a chess file", sessionText("game\t0\t2\t1\t0", "clock\t0\t0\t0\t0\t0\t0\t0", "end\t0\t0",
                                                         "n\t-1\t-\t0\t0\t0\t0\t0\t-1\n", "label\t", "root\tW:W21:B1"), false},
        {"a checkers start in a checkers file", sessionText("game\t1\t2\t1\t0", "clock\t0\t0\t0\t0\t0\t0\t0", "end\t0\t0",
                                                            "n\t-1\t-\t0\t0\t0\t0\t0\t-1\n", "label\t", "root\tW:W21:B1"), true},
        {"a current node past the tree", "tovrin-session 1\ngame\t0\t2\t1\t0\nclock\t0\t0\t0\t0\t0\t0\t0\nlabel\t\nroot\t\n"
                                         "end\t0\t0\ncur\t1\nn\t-1\t-\t0\t0\t0\t0\t0\t-1\n", false},
    };
    for (const Case& c : cases) {
        PendingSession read;
        EXPECT_EQ(readSessionText(c.text, read), c.accepted) << c.what;
    }
    EXPECT_EQ(gameKind, GameKind::Chess); // judging a start position puts the kind back
}

TEST(SessionText, FieldsAndLabel)
{
    std::string label = "label\t" + std::string(190, 'x') + "\xE2\x80\xAE" + "\x7F" + "ok";
    PendingSession read;
    ASSERT_TRUE(readSessionText(sessionText("game\t2\t1\t0\t1", "clock\t1\t-5\t300000\t2000\t30000\t0\t0", "end\t0\t0", e4,
                                            "label\tSente \xE2\x80\xAE" "5 min\x7F"),
                                read));
    EXPECT_EQ(read.kind, 2);
    EXPECT_EQ(read.aiSide, 0);
    EXPECT_EQ(read.flipped, 1);
    EXPECT_EQ(read.clock, (std::array<std::int64_t, 2>{-5, 300000}));
    EXPECT_EQ(read.increment, 2000);
    EXPECT_EQ(read.byoyomi, 30000);
    EXPECT_EQ(read.label, u"Sente 5 min");
    ASSERT_EQ(read.nodes.size(), 2u);
    EXPECT_EQ(read.nodes[1].move, "e2e4");
    EXPECT_EQ(read.nodes[1].eval, 25);
    EXPECT_EQ(read.nodes[1].evalDepth, 12);
    EXPECT_EQ(read.nodes[0].mainChild, 1);

    // A long label is cut to its first 120 bytes, not refused.
    ASSERT_TRUE(readSessionText(sessionText("game\t0\t2\t1\t0", "clock\t0\t0\t0\t0\t0\t0\t0", "end\t0\t0",
                                            "n\t-1\t-\t0\t0\t0\t0\t0\t-1\n", label),
                                read));
    EXPECT_EQ(read.label, std::u16string(120, u'x'));
}

} // namespace
