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
} // namespace
