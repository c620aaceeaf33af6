// The text-entry box through the window's events on SDL's dummy driver (keys, typed and composed
// text, the clipboard, presses on its field) and its commits: name lists into the tournament, the
// invitation and the alias for Link, a position text into a new game or the editor. The prompt
// with a long CJK text and with a selection is rendered offscreen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/position_editor_services.h"
#include "platform/draw/pixel_image.h"
#include "records/record_import.h"
#include "records/usi.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/chrome.h"
#include "shell/draw/offscreen.h"
#include "shell/pending_painters.h"
#include "shell/text_entry.h"
#include "shell/window_procedure.h"
#include "tests/shell/pixel_checks.h"
#include "tests/support/live_game_harness.h"
#include "tests/support/text_entry_events.h"
#include "tournament/tourney_state.h"

namespace {
using platform::EditKey;
using platform::WindowEvent;
using platform::WindowEventKind;

const std::string startFen = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";

class TextEntry : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        startDummyWindowSystem();
        loadHarnessTexts();
    }
    static void TearDownTestSuite() { platform::stopWindowSystem(); }

    void SetUp() override
    {
        resetLiveGameState();
        newGame(GameKind::Chess, GameMode::PlayPersona);
        textEntryBox = TextEntryBox{};
        textEntryKind = TextEntryKind::None;
        positionEntryMode = 0;
        enteredNames.clear();
        currentTourney = Tourney{};
        invitationText.clear();
        aliasText.clear();
        linkRequestedRole = 0;
        replayQueue.clear();
        editorActive = 0;
        editorError = 0;
        canvasPlace = canvasPlacement(1260, 810);
        windowPointer = PointerState{};
        pumpWindowEvents();
        resetServiceDoubles();
    }

    static void paste(const std::string& utf8)
    {
        ASSERT_TRUE(platform::setClipboardText(utf8));
        pressKey(EditKey::V, platform::modifierCtrl);
    }

    static std::vector<std::u16string> playerNames()
    {
        std::vector<std::u16string> names;
        for (const TourneyPlayer& player : currentTourney.players) names.push_back(player.name);
        return names;
    }

    static void writeRender(const platform::PixelImage& image, const std::string& name)
    {
        std::filesystem::create_directories("text_entry");
        writeImagePng(image, std::filesystem::path("text_entry") / (name + ".png"));
    }

    // Pixels of the colour (within 24 per channel) inside the box's field.
    static int fieldPixels(const platform::PixelImage& image, std::uint32_t rgb)
    {
        int count = 0;
        const TextEntryBox& box = textEntryBox;
        for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.h); ++y)
            for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.w); ++x) {
                const std::uint32_t p = pixelAt(image, x, y);
                if (std::abs(redOf(p) - static_cast<int>(rgb >> 16)) < 24 &&
                    std::abs(greenOf(p) - static_cast<int>((rgb >> 8) & 0xFF)) < 24 &&
                    std::abs(blueOf(p) - static_cast<int>(rgb & 0xFF)) < 24)
                    ++count;
            }
        return count;
    }
};

constexpr auto players = static_cast<std::int32_t>(TextEntryKind::PlayerNames);
constexpr auto teams = static_cast<std::int32_t>(TextEntryKind::TeamNames);
constexpr auto invitation = static_cast<std::int32_t>(TextEntryKind::Invitation);

TEST_F(TextEntry, PastedListAddsEveryNameAtOnceAndASingleNamePastesNormally)
{
    openLineEntry(players);
    paste("Ada, Bo;Cy\n");
    EXPECT_EQ(playerNames(), (std::vector<std::u16string>{u"Ada", u"Bo", u"Cy"}));
    EXPECT_EQ(enteredNames, playerNames());
    EXPECT_TRUE(textEntryOpen());
    EXPECT_TRUE(textEntryBox.edit.text.empty());

    paste("Dee");
    EXPECT_EQ(textEntryBox.edit.text, u"Dee");
    EXPECT_EQ(currentTourney.players.size(), 3u);

    closeTextEntry();
    openLineEntry(teams);
    EXPECT_TRUE(enteredNames.empty()); // a new box lists only its own names
    paste("Red\tBlue\r\nred");
    ASSERT_EQ(currentTourney.teams.size(), 2u);
    EXPECT_EQ(currentTourney.teams[1].name, u"Blue");
}

TEST_F(TextEntry, NameBoxCommitsAddKeepOrClose)
{
    const struct {
        const char* name;
        std::string typed;
        CommandId command;
        std::vector<std::u16string> players; // after "Ada" was there
        bool open;
        std::u16string left; // in the box when it stays open
    } cases[] = {
        {"enter adds and keeps the box for the next", "Bo", textEntryCommit, {u"Ada", u"Bo"}, true, u""},
        {"a typed name with a comma is one name", "Smith, John", textEntryCommit, {u"Ada", u"Smith, John"}, true, u""},
        {"a name differing in case and blanks stays, refused", "  aDA ", textEntryCommit, {u"Ada"}, true, u"  aDA "},
        {"enter on an empty box closes it", "", textEntryCommit, {u"Ada"}, false, u""},
        {"enter on blanks closes it", " \t ", textEntryCommit, {u"Ada"}, false, u""},
        {"escape closes without adding", "Bo", textEntryCancel, {u"Ada"}, false, u""},
        {"done adds and closes", "Bo", textEntryDone, {u"Ada", u"Bo"}, false, u""},
        {"done adds one name as typed", "Lee; Kim", textEntryDone, {u"Ada", u"Lee; Kim"}, false, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        addEnteredNames(players, u"Ada");
        openLineEntry(players);
        sendText(c.typed);
        runTextEntryCommand(c.command);
        EXPECT_EQ(playerNames(), c.players);
        EXPECT_EQ(textEntryOpen(), c.open);
        if (c.open) {
            EXPECT_EQ(textEntryBox.edit.text, c.left);
        }
    }
}

// Nothing is left out silently: the status line counts what went in of what was offered, and a
// name that did not go in sounds the error, whether a duplicate or past the roster's limit.
TEST_F(TextEntry, NamesLeftOutAreReportedWithTheErrorSound)
{
    addEnteredNames(players, u"Ada");
    EXPECT_EQ(tourneyStatusMessage, namesAddedStatus);
    EXPECT_EQ(std::pair(namesAdded, namesOffered), std::pair(1, 1));
    EXPECT_TRUE(serviceCalls.sounds.empty());

    openLineEntry(players);
    paste("Bo, ADA;\n Cy ,bo");
    EXPECT_EQ(playerNames(), (std::vector<std::u16string>{u"Ada", u"Bo", u"Cy"}));
    EXPECT_EQ(std::pair(namesAdded, namesOffered), std::pair(2, 4));
    EXPECT_EQ(serviceCalls.sounds, std::vector<SoundId>{soundError});

    // A full roster: the typed name stays in the box, selected, and the report says none went in.
    while (currentTourney.players.size() < 512) currentTourney.players.push_back(TourneyPlayer{.name = u"P"});
    tourneyStatusMessage = noTourneyStatus;
    sendText("Zed");
    runTextEntryCommand(textEntryCommit);
    EXPECT_EQ(currentTourney.players.size(), 512u);
    EXPECT_TRUE(textEntryOpen());
    EXPECT_EQ(textEntryBox.edit.text, u"Zed");
    EXPECT_EQ(selectedText(textEntryBox.edit), u"Zed");
    EXPECT_EQ(tourneyStatusMessage, namesAddedStatus);
    EXPECT_EQ(std::pair(namesAdded, namesOffered), std::pair(0, 1));
    EXPECT_EQ(serviceCalls.sounds, (std::vector<SoundId>{soundError, soundError}));
}

TEST_F(TextEntry, EnterAndEscapeOfALineBoxBecomeItsCommandsAndThePositionBoxSwallowsThem)
{
    openLineEntry(players);
    sendText("Ada");
    pressKey(EditKey::Enter);
    pressKey(EditKey::Escape);
    EXPECT_EQ(serviceCalls.commands, (std::vector<CommandId>{textEntryCommit, textEntryCancel}));

    closeTextEntry();
    serviceCalls.commands.clear();
    openPositionEntry(1);
    const std::u16string before = textEntryBox.edit.text;
    pressKey(EditKey::Enter);
    pressKey(EditKey::Escape);
    EXPECT_TRUE(serviceCalls.commands.empty());
    EXPECT_TRUE(textEntryOpen());
    EXPECT_EQ(textEntryBox.edit.text, before); // no line break either
}

TEST_F(TextEntry, InvitationKeepsItsAsciiAndAsksForAnAliasFirst)
{
    openLineEntry(invitation);
    sendText("tovrin://10.0.0.2:47100/ABCDE-\xC3\xA9" "FGHJK");
    runTextEntryCommand(textEntryCommit);
    EXPECT_EQ(invitationText, "tovrin://10.0.0.2:47100/ABCDE-FGHJK");
    EXPECT_EQ(textEntryKind, TextEntryKind::Alias); // no alias yet: its box comes first
    EXPECT_TRUE(serviceCalls.hookCalls.empty());

    sendText(" Zo\xC3\xAB\xE2\x80\xAE ");
    runTextEntryCommand(textEntryCommit);
    EXPECT_EQ(aliasText, u"Zo\u00EB");
    EXPECT_FALSE(textEntryOpen());
    EXPECT_EQ(serviceCalls.hookCalls, (std::vector<std::string>{"join tovrin://10.0.0.2:47100/ABCDE-FGHJK"}));

    // The alias known, or watching as a spectator: the invitation joins at once.
    for (const bool spectator : {false, true}) {
        serviceCalls.hookCalls.clear();
        if (spectator) aliasText.clear();
        linkRequestedRole = spectator ? 1 : 0;
        openLineEntry(invitation);
        EXPECT_EQ(textEntryBox.edit.text, u"tovrin://10.0.0.2:47100/ABCDE-FGHJK"); // pre-filled
        runTextEntryCommand(textEntryCommit);
        EXPECT_FALSE(textEntryOpen());
        EXPECT_EQ(serviceCalls.hookCalls, (std::vector<std::string>{"join tovrin://10.0.0.2:47100/ABCDE-FGHJK"}));
    }
    serviceCalls.hookCalls.clear();
    openLineEntry(invitation);
    runTextEntryCommand(textEntryCancel);
    EXPECT_TRUE(serviceCalls.hookCalls.empty());
}

TEST_F(TextEntry, PositionTextStartsAnalysisOrIsRefusedWithNothingChanged)
{
    // Black in check with White to move: a text the position check passes and the editor refuses.
    const std::string blackInCheck = "4k3/4R3/8/8/8/8/8/4K3 w - - 0 1";
    const struct {
        const char* name;
        GameKind kind;
        std::string text;
        bool started;          // a new Analysis game from rootText
        std::string rootText;
        std::vector<std::string> moves;
        bool open;             // the box stays
        std::int32_t editorShown; // the editor opened with this error, 0 none
    } cases[] = {
        {"a FEN starts analysis", GameKind::Chess, startFen, true, startFen, {}, false, 0},
        {"line breaks and tabs are blanks", GameKind::Chess,
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR\nb\tKQkq - 0 1", true, startFen, {}, false, 0},
        {"a text the rules cannot read stays", GameKind::Chess, "not a position", false, "", {}, true, 0},
        {"a character beyond ASCII stays", GameKind::Chess, startFen + " \xC3\xA9", false, "", {}, true, 0},
        {"a position the editor refuses opens it with its message", GameKind::Chess, blackInCheck, false, "", {},
         false, 4},
        {"two white kings are refused by the text check", GameKind::Chess,
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKKNR w - - 0 1", false, "", {}, true, 0},
        {"checkers never asks the editor", GameKind::Checkers, "W:W21,22,23:B1,2,3", true, "W:W21,22,23:B1,2,3", {},
         false, 0},
        {"a USI command with moves replays them", GameKind::Shogi, "position startpos moves 7g7f 3c3d ", true,
         shogiStartText, {usiToMove("7g7f"), usiToMove("3c3d")}, false, 0},
        {"an SFEN without moves", GameKind::Shogi,
         "position sfen lnsgkgsnl/1r5b1/ppppppppp/9/9/2P6/PP1PPPPPP/1B5R1/LNSGKGSNL w - 2", true,
         sfenToPosition("lnsgkgsnl/1r5b1/ppppppppp/9/9/2P6/PP1PPPPPP/1B5R1/LNSGKGSNL w - 2"), {}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        newGame(c.kind, GameMode::PlayPersona);
        const std::int32_t jobs = jobCounter;
        openPositionEntry(1);
        selectAll(textEntryBox.edit);
        sendText(c.text);
        const std::u16string typed = textEntryBox.edit.text;
        runTextEntryCommand(textEntryCommit);
        EXPECT_EQ(textEntryOpen(), c.open);
        EXPECT_EQ(editorActive, c.editorShown != 0);
        EXPECT_EQ(editorError, c.editorShown);
        if (c.started) {
            EXPECT_EQ(gameMode, GameMode::Analysis);
            EXPECT_EQ(rootText, c.rootText);
            EXPECT_EQ(editorPlayPending, 1); // the rules service's answer decides
            EXPECT_TRUE(undoSnapshot.held);  // the old game can be taken back
            EXPECT_EQ(std::vector<std::string>(replayQueue.begin(), replayQueue.end()), c.moves);
        } else {
            EXPECT_EQ(gameMode, GameMode::PlayPersona);
            EXPECT_TRUE(rootText.empty());
            EXPECT_EQ(jobCounter, jobs);
            EXPECT_TRUE(replayQueue.empty());
        }
        if (c.open) {
            EXPECT_EQ(textEntryBox.edit.text, typed);
            // A refused text is selected for retyping; a non-ASCII one is left as it was.
            EXPECT_EQ(textEntryBox.edit.anchor != textEntryBox.edit.caret, c.text.find('\xC3') == std::string::npos);
        }
    }
}

TEST_F(TextEntry, PositionBoxTakes4096CharactersAndNoMore)
{
    openPositionEntry(0);
    EXPECT_TRUE(textEntryBox.edit.text.empty());
    sendText(std::string(4095, 'a'));
    sendText("bc");
    EXPECT_EQ(textEntryBox.edit.text.size(), 4096u);
    EXPECT_EQ(textEntryBox.edit.text.back(), u'b');
    sendText("d");
    EXPECT_EQ(textEntryBox.edit.text.size(), 4096u);
    EXPECT_EQ(textEntryBox.edit.text.back(), u'b');
}

TEST_F(TextEntry, CopyAndCutGoToTheClipboardAndPasteReadsIt)
{
    openLineEntry(static_cast<std::int32_t>(TextEntryKind::Alias));
    sendText("abcd");
    pressKey(EditKey::Left, platform::modifierShift);
    pressKey(EditKey::Left, platform::modifierShift);
    pressKey(EditKey::C, platform::modifierCtrl);
    pressKey(EditKey::X, platform::modifierCtrl);
    EXPECT_EQ(serviceCalls.clipboardCopies, (std::vector<std::u16string>{u"cd", u"cd"}));
    EXPECT_EQ(textEntryBox.edit.text, u"ab");
    paste("\xE6\x97\xA5\xE6\x9C\xAC\nsecond line");
    EXPECT_EQ(textEntryBox.edit.text, u"ab\u65E5\u672C"); // a one-line box takes the first line
}

TEST_F(TextEntry, CompositionShowsUnderlinedAndOnlyTheCommitChangesTheText)
{
    openLineEntry(static_cast<std::int32_t>(TextEntryKind::Alias));
    sendText("ab");
    const platform::PixelImage plain = paintTextEntryPrompt();
    sendText("\xE3\x81\xAB\xE3\x81\xBB", WindowEventKind::TextEditing, 2);
    EXPECT_EQ(textEntryBox.edit.text, u"ab");
    const platform::PixelImage composing = paintTextEntryPrompt();
    writeRender(composing, "composition");
    EXPECT_GT(fieldPixels(composing, 0xFFC377), 10); // the composition's underline
    EXPECT_EQ(fieldPixels(plain, 0xFFC377), 0);
    // Cancelled: the text is as before and so is the box.
    sendText("", WindowEventKind::TextEditing);
    EXPECT_EQ(paintTextEntryPrompt().pixels, plain.pixels);
    // Committed: the input method's text goes in.
    sendText("\xE3\x81\xAB", WindowEventKind::TextEditing, 1);
    sendText("\xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_EQ(textEntryBox.edit.text, u"ab\u65E5\u672C");
    EXPECT_TRUE(textEntryBox.edit.composition.empty());
}

TEST_F(TextEntry, PressesOnTheFieldPlaceTheCaretAndDragsSelect)
{
    openLineEntry(static_cast<std::int32_t>(TextEntryKind::Alias));
    sendText("one two three");
    paintTextEntryPrompt();
    const TextEntryBox& box = textEntryBox;
    const int y = static_cast<int>(box.y + box.h / 2);
    auto mouse = [&](WindowEventKind kind, float x, int clicks = 1) {
        WindowEvent event;
        event.kind = kind;
        event.x = static_cast<int>(x);
        event.y = y;
        event.button = 1;
        event.clicks = clicks;
        handleWindowEvent(event, 0);
    };
    mouse(WindowEventKind::MouseDown, box.x + 1);
    EXPECT_EQ(box.edit.caret, 0u);
    mouse(WindowEventKind::MouseMove, box.x + box.w - 2);
    mouse(WindowEventKind::MouseUp, box.x + box.w - 2);
    EXPECT_EQ(selectedText(box.edit), u"one two three");
    mouse(WindowEventKind::MouseMove, box.x + 1); // released: no more selecting
    EXPECT_EQ(selectedText(box.edit), u"one two three");
    mouse(WindowEventKind::MouseDown, box.x + 1, 2);
    EXPECT_EQ(selectedText(box.edit), u"one");
    EXPECT_TRUE(serviceCalls.commands.empty()); // the field is no button
}

TEST_F(TextEntry, UpAndDownMoveByTheLaidOutLines)
{
    openPositionEntry(0);
    sendText("abc\ndef\nghi");
    paintTextEntryPrompt();
    pressKey(EditKey::Up);
    EXPECT_EQ(textEntryBox.edit.caret, 7u); // under the end of "ghi": the end of "def"
    pressKey(EditKey::Up, platform::modifierShift);
    EXPECT_EQ(selectedText(textEntryBox.edit), u"\ndef");
    pressKey(EditKey::Down);
    EXPECT_EQ(textEntryBox.edit.caret, 7u);
    pressKey(EditKey::PageUp);
    EXPECT_EQ(textEntryBox.edit.caret, 0u);
    openLineEntry(players); // a one-line box has no lines to move by
    sendText("ab");
    pressKey(EditKey::Up);
    EXPECT_EQ(textEntryBox.edit.caret, 2u);
}

TEST_F(TextEntry, RendersOfALongCjkTextAndOfASelection)
{
    setTextLanguage(3);
    openPositionEntry(0);
    const platform::PixelImage empty = paintTextEntryPrompt();
    std::string sentence;
    for (int i = 0; i < 30; ++i) sentence += "\xE5\xB0\x86\xE6\xA3\x8B\xE3\x81\xAE\xE5\xB1\x80\xE9\x9D\xA2\xE3\x80\x81"; // 将棋の局面、
    sendText(sentence);
    const platform::PixelImage cjk = paintTextEntryPrompt();
    writeRender(cjk, "position_long_cjk");
    // The text wraps inside the field and scrolls to the caret at its end: ink fills the field's
    // lines, and nothing of it reaches outside the field.
    EXPECT_GT(fieldPixels(cjk, 0xFFF5DF), 2000);
    const TextEntryBox& box = textEntryBox;
    EXPECT_GT(box.scrollY, 0.0f);
    int outside = 0;
    for (int y = 0; y < cjk.height; ++y)
        for (int x = 0; x < cjk.width; ++x) {
            const bool inField = x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
            if (!inField && pixelAt(cjk, x, y) != pixelAt(empty, x, y)) ++outside;
        }
    EXPECT_EQ(outside, 0);

    closeTextEntry();
    setTextLanguage(0);
    openLineEntry(players);
    sendText("Magnus Carlsen");
    pressKey(EditKey::Left, platform::modifierShift | platform::modifierCtrl);
    const platform::PixelImage selected = paintTextEntryPrompt();
    writeRender(selected, "names_selection");
    EXPECT_GT(fieldPixels(selected, 0x3D8C5A), 100); // the selection band
    pressKey(EditKey::End);
    EXPECT_EQ(fieldPixels(paintTextEntryPrompt(), 0x3D8C5A), 0);
}
} // namespace
