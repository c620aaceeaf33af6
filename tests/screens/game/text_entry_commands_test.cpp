// The text-entry box's commits through the real command dispatcher: Enter in a name box and the
// position prompt's Start button, on SDL's dummy driver, with the rules service answering the new
// start position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/record_import.h"
#include "records/usi.h"
#include "shell/text_entry.h"
#include "tests/screens/game/board_fixture.h"
#include "tests/support/text_entry_events.h"
#include "tournament/tourney_state.h"

namespace {
using platform::EditKey;

class TextEntryCommands : public BoardTest {
protected:
    static void SetUpTestSuite() { startDummyWindowSystem(); }
    static void TearDownTestSuite() { platform::stopWindowSystem(); }

    void SetUp() override
    {
        BoardTest::SetUp();
        textEntryBox = TextEntryBox{};
        currentTourney = Tourney{};
        replayQueue.clear();
        pumpWindowEvents();
    }

    // Pastes the text over the whole position box and presses Start.
    void pasteAndStart(const std::string& text)
    {
        ASSERT_TRUE(platform::setClipboardText(text));
        pressKey(EditKey::A, platform::modifierCtrl);
        pressKey(EditKey::V, platform::modifierCtrl);
        paintTextEntryPrompt();
        ASSERT_TRUE(clickCommand(textEntryCommit));
    }
};

TEST_F(TextEntryCommands, EnterInTheNameBoxAddsThePlayerAndEscapeCloses)
{
    openLineEntry(static_cast<std::int32_t>(TextEntryKind::PlayerNames));
    sendText("Ada");
    pressKey(EditKey::Enter);
    ASSERT_EQ(currentTourney.players.size(), 1u);
    EXPECT_EQ(currentTourney.players[0].name, u"Ada");
    EXPECT_TRUE(textEntryOpen());
    sendText("Bo");
    pressKey(EditKey::Escape);
    EXPECT_FALSE(textEntryOpen());
    EXPECT_EQ(currentTourney.players.size(), 1u);
}

TEST_F(TextEntryCommands, PastedFenSetsUpTheBoardAndABadOneChangesNothing)
{
    newGame(GameKind::Chess, GameMode::PlayPersona);
    servePosition();
    const std::string before = livePosition.board;
    openPositionEntry(1);
    pasteAndStart("not a position");
    EXPECT_TRUE(textEntryOpen());
    EXPECT_EQ(livePosition.board, before);
    EXPECT_EQ(gameMode, GameMode::PlayPersona);

    pasteAndStart("4k3/8/8/8/8/8/8/R3K3 w Q - 0 1");
    EXPECT_FALSE(textEntryOpen());
    servePosition();
    EXPECT_EQ(gameMode, GameMode::Analysis);
    EXPECT_EQ(editorPlayPending, 0); // accepted
    EXPECT_EQ(livePosition.board.substr(0, 8), "....k...");
    EXPECT_EQ(livePosition.board.substr(56, 8), "R...K...");
    EXPECT_EQ(livePosition.result, GameResult::Running);
}

TEST_F(TextEntryCommands, ShogiCommandStartsFromItsPositionAndQueuesItsMoves)
{
    newGame(GameKind::Shogi, GameMode::PlayPersona);
    servePosition();
    openPositionEntry(1);
    pasteAndStart("position startpos moves 7g7f 3c3d");
    servePosition();
    EXPECT_EQ(rootText, shogiStartText);
    EXPECT_EQ(gameMode, GameMode::Analysis);
    EXPECT_EQ(std::vector<std::string>(replayQueue.begin(), replayQueue.end()),
              (std::vector<std::string>{usiToMove("7g7f"), usiToMove("3c3d")}));
}
// The shogi box shows SFEN, whose "w" is Gote to move, and takes it back unchanged; our own
// position text is accepted as well.
TEST_F(TextEntryCommands, TheShogiBoxShowsSfenAndTakesEitherForm)
{
    newGame(GameKind::Shogi, GameMode::Analysis);
    servePosition();
    playAndServe("c3c4");
    ASSERT_EQ(livePosition.sideToMove, 1);
    const std::string own = livePosition.positionText;
    const std::string board = livePosition.board;

    openPositionEntry(1);
    const std::string shown = toUtf8(textEntryBox.edit.text);
    EXPECT_EQ(shown, positionToSfen(own));
    EXPECT_EQ(shown.find('['), std::string::npos) << shown;
    EXPECT_NE(shown.find(" w "), std::string::npos) << "Gote to move, in SFEN's letter: " << shown;
    paintTextEntryPrompt();
    ASSERT_TRUE(clickCommand(textEntryCommit));
    ASSERT_FALSE(textEntryOpen()) << "the shown SFEN was refused";
    servePosition();
    EXPECT_EQ(livePosition.sideToMove, 1);
    EXPECT_EQ(livePosition.board, board);

    openPositionEntry(1);
    pasteAndStart(own);
    ASSERT_FALSE(textEntryOpen()) << "our own text was refused";
    servePosition();
    EXPECT_EQ(livePosition.sideToMove, 1);
    EXPECT_EQ(livePosition.board, board);
}
} // namespace
