#include "records/shogi_record_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp932.h"
#include "records/csa_record.h"
#include "records/kif_record.h"
#include "tests/records/record_fixtures.h"
#include "tests/records/shogi_game_fixture.h"

namespace {

using ShogiRecordFileWithFairyTest = ShogiGameWithFairyTest;

TEST_F(ShogiRecordFileWithFairyTest, TheExtensionDecidesWhatIsWritten)
{
    game("", fixtureGameMoves);
    const std::string kif = writeKif();
    EXPECT_EQ(shogiRecordBytes("game.csa"), writeCsa());
    EXPECT_EQ(shogiRecordBytes("game.CSA"), writeCsa());
    EXPECT_EQ(shogiRecordBytes("folder.kif/game.kifu"), "\xEF\xBB\xBF" + kif);
    EXPECT_EQ(shogiRecordBytes("game.KiFu"), "\xEF\xBB\xBF" + kif);
    EXPECT_EQ(shogiRecordBytes("game.txt"), "");
    EXPECT_EQ(shogiRecordBytes("game"), "");
    EXPECT_EQ(shogiRecordBytes("kif"), "");

    // Shift_JIS, and the header says so.
    const std::string sjis = shogiRecordBytes("GAME.KIF");
    EXPECT_TRUE(sjis.starts_with("#KIF version=2.0 encoding=Shift_JIS\n"));
    EXPECT_EQ(sjis.find("\xEF\xBB\xBF"), std::string::npos);
    EXPECT_EQ(platform::cp932ToUtf8(sjis), "#KIF version=2.0 encoding=Shift_JIS\n" + kif.substr(kif.find('\n') + 1));

    // Either file reads back as the game.
    for (const char* name : {"game.kif", "game.kifu"}) {
        std::string root;
        std::vector<std::string> moves;
        ASSERT_TRUE(readKif(decodeKifBytes(shogiRecordBytes(name)), root, moves)) << name;
        EXPECT_EQ(root, "");
        EXPECT_EQ(moves, fixtureGameMoves) << name;
    }
}

TEST(ShogiRecordFileTest, KifBytesAreReadInTheirEncoding)
{
    const std::string utf8 = fixtureBytes("game_utf8.kifu");
    ASSERT_TRUE(utf8.starts_with("\xEF\xBB\xBF"));
    const std::string text = decodeKifBytes(utf8);
    EXPECT_EQ(text, utf8.substr(3));
    // The Shift_JIS file holds the same text, names and comments included.
    EXPECT_EQ(decodeKifBytes(fixtureBytes("game_sjis.kif")), text);
    EXPECT_NE(text.find("先手：山田太郎"), std::string::npos);
    EXPECT_NE(text.find("*角道を開けた"), std::string::npos);
    // Written back in Shift_JIS they are the same bytes again.
    EXPECT_EQ(platform::utf8ToCp932(text), fixtureBytes("game_sjis.kif"));
    EXPECT_EQ(decodeKifBytes(""), "");
    EXPECT_EQ(decodeKifBytes("\xEF\xBB\xBF"), "");
}

} // namespace
