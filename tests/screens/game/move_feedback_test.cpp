// Move feedback: the effect slots, sounds and rumble requests a board event starts, for events
// made up in the test and for real moves through the session with the real rules service (Fairy
// for chess and shogi, the checkers move generator in process), at every motion setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/board_coords.h"
#include "screens/game/board_effects.h"
#include "screens/game/board_markers.h"
#include "screens/game/move_feedback.h"
#include "shell/draw/offscreen.h"
#include "tests/screens/game/effect_fixture.h"

namespace {
// Only the kind and the duration of an effect slot, so whole lists can be compared with one
// defaulted ==. Position, direction, colour and seed are left out; tests that care about them read
// effectSlots directly.
struct SlotSeen {
    std::int32_t kind;
    std::int32_t duration;
    friend bool operator==(const SlotSeen&, const SlotSeen&) = default;
};
// The request without its pad number, which rumbles() checks by itself.
struct RumbleSeen {
    float strength;
    std::int32_t durationMs;
    friend bool operator==(const RumbleSeen&, const RumbleSeen&) = default;
};

// Both operators stand in the namespace of their types, so GoogleTest finds them and a failed
// comparison prints readable pairs such as {5, 220} in the form the tables use.
std::ostream& operator<<(std::ostream& out, const SlotSeen& s)
{
    return out << "{" << s.kind << ", " << s.duration << "}";
}
std::ostream& operator<<(std::ostream& out, const RumbleSeen& r)
{
    return out << "{" << r.strength << ", " << r.durationMs << "}";
}

// Feedback is driven in a fixed order here: boardOf sets the position and empties the records,
// event describes the move, moveFeedback runs, and slots(), the recorded sounds and rumbles() show
// the outcome. The position and the event are independent inputs, so a test must keep them in
// agreement itself.
class MoveFeedback : public EffectTest {
protected:
    // The slots written since the ring was empty, oldest first.
    static std::vector<SlotSeen> slots()
    {
        std::vector<SlotSeen> seen;
        // Reading starts at index 0 and stops at the head or at the ring's size, whichever comes
        // first. The list is in order of age only if the ring was cleared before the feedback and
        // has not wrapped since.
        for (std::size_t i = 0; i < effectSlotCount && i < static_cast<std::size_t>(effectHead); ++i)
            seen.push_back({effectSlots[i].kind, effectSlots[i].duration});
        return seen;
    }

    // The rumble requests since the last forgetFeedback, in the order they were made. A wrong pad
    // fails the calling test but does not stop it.
    static std::vector<RumbleSeen> rumbles()
    {
        std::vector<RumbleSeen> seen;
        for (const RumbleCall& r : serviceCalls.rumbles) {
            EXPECT_EQ(r.pad, -1); // every pad
            seen.push_back({r.strength, r.durationMs});
        }
        return seen;
    }

    // A game of the kind at the board with the letters placed on an empty board.
    static void boardOf(GameKind kind, std::initializer_list<std::pair<std::int32_t, char>> pieces, std::int32_t sideToMove = 0,
                        GameResult result = GameResult::Running)
    {
        // The new game comes first because the lines below replace its position by hand. Callers
        // that need another mode, such as play against the persona, set it after boardOf, since
        // this starts a game for two players.
        newGame(kind, GameMode::TwoPlayers);
        clearEffectRing();
        // A fresh position also drops the legal moves and the result of the new game. Nothing here
        // asks the rules service, so check, mate or a draw exist only as far as the result and the
        // event say so.
        livePosition = PositionState{};
        for (const auto& [square, letter] : pieces) livePosition.board[static_cast<std::size_t>(square)] = letter;
        livePosition.sideToMove = sideToMove;
        livePosition.result = result;
        // Last, so that sounds or rumble from starting the game are not counted.
        forgetFeedback();
    }

    // The sounds and rumble so far are not the feedback's.
    static void forgetFeedback()
    {
        serviceCalls.sounds.clear();
        serviceCalls.rumbles.clear();
    }

    // Describes a move already made: moved is the letter before any promotion, captured is '.'
    // when nothing was taken. Promotion, capture count and path keep their defaults, and a test
    // that needs them sets them on the returned event.
    static BoardEvent event(GameKind kind, BoardEventKind what, std::int32_t from, std::int32_t to, char moved, char captured = '.')
    {
        BoardEvent e;
        e.gameKind = kind;
        e.kind = what;
        e.fromSquare = from;
        e.toSquare = to;
        e.movedPiece = moved;
        e.capturedPiece = captured;
        // Taken from the settings at the time of the call, so motionLevel has to be set before the
        // event is made.
        e.speedClass = effectSpeedClass();
        // A fixed ply makes seeds predictable: the mating piece's seed is 7 + 3 = 10.
        e.ply = 7;
        return e;
    }

    // Uses the current board width and flip, so expected points follow the layout instead of fixed
    // pixels.
    static CanvasPoint centre(std::int32_t square) { return cellCentre(square, boardWidth, boardFlipped != 0); }
};

// Chess squares count from a8 = 0, row by row towards rank 1: e1 is row 7, column 4, so 7 * 8 + 4
// = 60, and d5 is 3 * 8 + 3 = 27.
constexpr int e1 = 60, e4 = 36, d5 = 27, d1 = 59, d8 = 3, e8 = 4, a7 = 8, a8 = 0, h8 = 7;

TEST_F(MoveFeedback, EventsGiveTheirSlotsSoundsAndRumble)
{
    // make is a function and not a ready event because it sets up the board and reads the speed
    // class; both must happen when the case runs, after its motion level is set.
    struct Case {
        const char* name;
        std::int32_t motion;
        std::function<BoardEvent()> make;
        std::vector<SlotSeen> slots;
        std::vector<SoundId> sounds;
        std::vector<RumbleSeen> rumbles;
    };
    const std::vector<Case> cases = {
        {"quiet chess move: only the caller's sound", 100,
         [] {
             boardOf(GameKind::Chess, {{e4, 'P'}});
             return event(GameKind::Chess, BoardEventKind::QuietMove, 52, e4, 'P');
         },
         {}, {}, {}},
        {"quiet checkers move", 180,
         [] {
             boardOf(GameKind::Checkers, {{checkersSquareToCell(13), 'P'}});
             return event(GameKind::Checkers, BoardEventKind::QuietMove, checkersSquareToCell(9), checkersSquareToCell(13), 'P');
         },
         {}, {}, {}},
        {"shogi drop", 100,
         [] {
             // Shogi squares run from 0 to 80 on the 9 by 9 board, 40 being the middle. A from
             // square of 81 or more, here 85, means the piece came from the hand, which is what
             // makes this quiet move a drop.
             boardOf(GameKind::Shogi, {{40, 'G'}});
             return event(GameKind::Shogi, BoardEventKind::QuietMove, 85, 40, 'G');
         },
         {{21, 480}}, {19}, {}},
        {"shogi drop at speed class 0: nothing", 50,
         [] {
             boardOf(GameKind::Shogi, {{40, 'G'}});
             return event(GameKind::Shogi, BoardEventKind::QuietMove, 85, 40, 'G');
         },
         {}, {}, {}},
        {"capture at motion 50: sparks, no sound", 50,
         [] {
             // Motion 50 gives speed class 0: the knight's capture keeps only the sparks of kind
             // 5, shortened from 220 to 155, and loses its sound. The rumble does not depend on
             // the speed class.
             boardOf(GameKind::Chess, {{d5, 'N'}});
             return event(GameKind::Chess, BoardEventKind::Capture, 42, d5, 'N', 'p');
         },
         {{5, 155}}, {}, {{0.22f, 60}}},
        {"queen takes rook", 100,
         [] {
             // At normal speed the capture starts two slots, the queen's own animation and then
             // the sparks. Taking a rook rumbles harder and longer than taking a pawn: 0.55 for
             // 140 ms against 0.22 for 60 ms.
             boardOf(GameKind::Chess, {{d8, 'Q'}});
             return event(GameKind::Chess, BoardEventKind::Capture, d1, d8, 'Q', 'r');
         },
         {{14, 680}, {5, 220}}, {17}, {{0.55f, 140}}},
        {"pawn takes pawn at motion 180", 180,
         [] {
             boardOf(GameKind::Chess, {{d5, 'P'}});
             return event(GameKind::Chess, BoardEventKind::Capture, e4, d5, 'P', 'p');
         },
         {{6, 820}}, {13}, {{0.22f, 60}}},
        {"shogi promoted rook takes a bishop", 100,
         [] {
             boardOf(GameKind::Shogi, {{40, 'R'}});
             BoardEvent e = event(GameKind::Shogi, BoardEventKind::Capture, 4, 40, 'R', 'b');
             // The letter stays 'R' for a promoted rook; this flag alone tells it from a plain
             // one.
             e.movedWasPromoted = 1;
             return e;
         },
         {{18, 680}, {5, 220}}, {23}, {{0.55f, 140}}},
        {"checkers man takes one", 100,
         [] {
             boardOf(GameKind::Checkers, {{checkersSquareToCell(22), 'P'}});
             BoardEvent e = event(GameKind::Checkers, BoardEventKind::Capture, checkersSquareToCell(13), checkersSquareToCell(22), 'P', 'p');
             // One captured man gives the single jump of kind 11. With two, the chain of kind 20
             // takes its place, as the double jump test shows.
             e.captureCount = 1;
             return e;
         },
         {{11, 560}}, {26}, {{0.22f, 60}}},
        {"promotion to a knight", 100,
         [] {
             // The board already holds the knight while the event still names the pawn. The event
             // made here does not say what the pawn became, so the knight's extra slot of kind 7
             // can only come from the board.
             boardOf(GameKind::Chess, {{a8, 'N'}});
             BoardEvent e = event(GameKind::Chess, BoardEventKind::Promotion, a7, a8, 'P');
             e.promotion = 1;
             return e;
         },
         {{3, 520}, {7, 560}}, {27}, {{0.35f, 90}}},
        {"promotion to a queen at speed class 0", 50,
         [] {
             boardOf(GameKind::Chess, {{a8, 'Q'}});
             BoardEvent e = event(GameKind::Chess, BoardEventKind::Promotion, a7, a8, 'P');
             e.promotion = 1;
             return e;
         },
         {{3, 300}}, {}, {{0.35f, 90}}},
        {"promotion that gives check: promotion, then check", 100,
         [] {
             // The event's kind is Check and the promotion is only a flag on it, yet both are
             // answered, in the order promotion, check. Side 1 is to move, so the black king on h8
             // is the one in check.
             boardOf(GameKind::Chess, {{a8, 'Q'}, {h8, 'k'}}, 1);
             BoardEvent e = event(GameKind::Chess, BoardEventKind::Check, a7, a8, 'P');
             e.promotion = 1;
             return e;
         },
         {{3, 520}, {8, 410}}, {27}, {{0.35f, 90}, {0.4f, 110}}},
        {"shogi promotion", 100,
         [] {
             boardOf(GameKind::Shogi, {{13, 'S'}});
             BoardEvent e = event(GameKind::Shogi, BoardEventKind::Promotion, 22, 13, 'S');
             e.promotion = 1;
             return e;
         },
         {{22, 520}}, {28}, {{0.35f, 90}}},
        {"checkers crowning", 100,
         [] {
             boardOf(GameKind::Checkers, {{checkersSquareToCell(29), 'K'}});
             BoardEvent e = event(GameKind::Checkers, BoardEventKind::Promotion, checkersSquareToCell(25), checkersSquareToCell(29), 'P');
             e.promotion = 1;
             return e;
         },
         {{9, 620}}, {27}, {{0.35f, 90}}},
        {"check at motion 50", 50,
         [] {
             // Speed class 0 swaps the check effect for another kind, 4 for 220, where the next
             // case at class 1 gets kind 8 for 410. The rumble is the same in both.
             boardOf(GameKind::Chess, {{e8, 'k'}, {a8, 'R'}}, 1);
             return event(GameKind::Chess, BoardEventKind::Check, 56, a8, 'R');
         },
         {{4, 220}}, {}, {{0.4f, 110}}},
        {"check at motion 100", 100,
         [] {
             boardOf(GameKind::Chess, {{e8, 'k'}, {a8, 'R'}}, 1);
             return event(GameKind::Chess, BoardEventKind::Check, 56, a8, 'R');
         },
         {{8, 410}}, {}, {{0.4f, 110}}},
        {"stalemate only rumbles", 100,
         [] {
             // The square a7 + 6 is g7. The draw comes from the result given here and not from the
             // position, and a drawn game over starts no slot and no sound.
             boardOf(GameKind::Chess, {{h8, 'k'}, {a7 + 6, 'Q'}}, 1, GameResult::Draw);
             return event(GameKind::Chess, BoardEventKind::GameOver, 30, a7 + 6, 'Q');
         },
         {}, {}, {{0.4f, 160}}},
        {"low time", 100,
         [] {
             boardOf(GameKind::Chess, {});
             // No move belongs to this event, hence -1 for both squares and '.' for the piece.
             return event(GameKind::Chess, BoardEventKind::LowTime, -1, -1, '.');
         },
         {}, {}, {{0.3f, 70}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Before make(), which reads the speed class from it. boardOf inside make() also clears
        // what the previous case left behind.
        motionLevel = c.motion;
        const BoardEvent e = c.make();
        moveFeedback(e);
        EXPECT_EQ(slots(), c.slots);
        EXPECT_EQ(serviceCalls.sounds, c.sounds);
        EXPECT_EQ(rumbles(), c.rumbles);
    }
}

// A game over that is also a capture: the mate's slots come first, then the capture's, and all
// five sit on the king's square instead of the landing square.
TEST_F(MoveFeedback, CheckmateCentresOnTheMatedKingWithTheMatingPiecePointingToItsSquare)
{
    // The queen lands on d8 next to the king on e8 and takes a rook there.
    boardOf(GameKind::Chess, {{d8, 'Q'}, {e8, 'k'}}, 1, GameResult::FirstWins);
    // Set after boardOf, which starts a game for two players. The persona has side 1, so FirstWins
    // is a win for the user.
    gameMode = GameMode::PlayPersona;
    aiSide = 1;
    BoardEvent e = event(GameKind::Chess, BoardEventKind::GameOver, d1, d8, 'Q', 'r');
    moveFeedback(e);
    // Kind 14, the queen's, appears twice: for 900 as the mating piece and for 680 as the
    // capturing one.
    EXPECT_EQ(slots(), (std::vector<SlotSeen>{{2, 1100}, {9, 660}, {14, 900}, {14, 680}, {5, 220}}));
    const CanvasPoint king = centre(e8);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(effectSlots[i].x, king.x) << i;
        EXPECT_FLOAT_EQ(effectSlots[i].y, king.y) << i;
    }
    // The mating piece's animation points from the king to d8, one square to the left; its seed is the ply + 3.
    EXPECT_FLOAT_EQ(effectSlots[2].dx, -72);
    EXPECT_FLOAT_EQ(effectSlots[2].dy, 0);
    EXPECT_EQ(effectSlots[2].seed, 10);
    EXPECT_EQ(effectSlots[2].colour, 0xDF3230u);
    // Against the persona the user won: sound 11, then the capture's.
    EXPECT_EQ(serviceCalls.sounds, (std::vector<SoundId>{11, 17}));
    // The rumble follows the same order, the mate's long one before the capture's.
    EXPECT_EQ(rumbles(), (std::vector<RumbleSeen>{{0.85f, 380}, {0.55f, 140}}));

    // The persona mating the user plays sound 12.
    boardOf(GameKind::Chess, {{d8, 'q'}, {e1, 'K'}}, 0, GameResult::SecondWins);
    // The call to boardOf put the game back to two players, so the mode and the side are set
    // again. It also emptied the sounds, which is why 12 stands alone below.
    gameMode = GameMode::PlayPersona;
    aiSide = 1;
    moveFeedback(event(GameKind::Chess, BoardEventKind::GameOver, d1, 52, 'q'));
    EXPECT_EQ(serviceCalls.sounds, (std::vector<SoundId>{12}));
}

TEST_F(MoveFeedback, MatingPieceOnItsOwnSquareStillPointsUp)
{
    // A king that is mated where the piece landed (a Link end without a move has no piece at all).
    boardOf(GameKind::Shogi, {{4, 'k'}, {13, 'G'}}, 1, GameResult::FirstWins);
    BoardEvent e = event(GameKind::Shogi, BoardEventKind::GameOver, 22, 4, 'G');
    moveFeedback(e);
    // An assertion that stops the test, because the lines below read the slot at index 2.
    ASSERT_EQ(slots(), (std::vector<SlotSeen>{{2, 1100}, {9, 660}, {12, 900}}));
    // The offset from the king to the landing square is zero here and gives no direction, so a
    // fixed one of (0, -60) is used, straight up on the screen.
    EXPECT_FLOAT_EQ(effectSlots[2].dx, 0);
    EXPECT_FLOAT_EQ(effectSlots[2].dy, -60);
    // Two people at the board: the plain game-over sound.
    EXPECT_EQ(serviceCalls.sounds, (std::vector<SoundId>{10}));
}

TEST_F(MoveFeedback, CheckersDoubleJumpChainsThroughItsPath)
{
    // Full motion lengthens the chain from 560 to 820, while the sparks after it stay at 220.
    for (const auto& [motion, duration] : {std::pair{100, 560}, std::pair{180, 820}}) {
        motionLevel = motion;
        boardOf(GameKind::Checkers, {{checkersSquareToCell(29), 'P'}});
        BoardEvent e = event(GameKind::Checkers, BoardEventKind::Capture, checkersSquareToCell(13), checkersSquareToCell(29), 'P', 'p');
        e.captureCount = 2;
        // The path lists the landing squares in order without the start: the man leaves 13, lands
        // on 22 and ends on 29.
        e.path = {checkersSquareToCell(22), checkersSquareToCell(29)};
        moveFeedback(e);
        EXPECT_EQ(slots(), (std::vector<SlotSeen>{{20, duration}, {5, 220}})) << motion;
        EXPECT_EQ(effectSlots[0].count, 2);
        // Path points are offsets from the landing square in the 72-unit grid: the middle landing
        // is two squares away on the diagonal.
        const CanvasPoint middle = centre(checkersSquareToCell(22));
        const CanvasPoint landing = centre(checkersSquareToCell(29));
        // Turns canvas distances into units in which a cell is 72 wide. Two cells give 2 * 72 =
        // 144 at whatever size the board is drawn.
        const float grid = 72 / boardCellSize(8);
        EXPECT_FLOAT_EQ(effectSlots[0].xs[0], (middle.x - landing.x) * grid);
        EXPECT_FLOAT_EQ(effectSlots[0].ys[0], (middle.y - landing.y) * grid);
        // Checks the distance only; its sign, which depends on the side the jump comes from, is
        // covered by the two comparisons above.
        EXPECT_FLOAT_EQ(std::fabs(effectSlots[0].xs[0]), 144);
        // The last path point is the landing square itself, so its offset is zero.
        EXPECT_FLOAT_EQ(effectSlots[0].xs[1], 0);
        EXPECT_EQ(effectSlots[0].colour, 0x9BEA9Au);
        EXPECT_EQ(serviceCalls.sounds, (std::vector<SoundId>{25}));
        EXPECT_EQ(rumbles(), (std::vector<RumbleSeen>{{0.55f, 140}}));
    }
    // A jump of more than eight keeps the first eight points.
    boardOf(GameKind::Checkers, {});
    BoardEvent e = event(GameKind::Checkers, BoardEventKind::Capture, 1, 3, 'K', 'p');
    e.captureCount = 9;
    e.path.assign(9, 3);
    moveFeedback(e);
    EXPECT_EQ(effectSlots[0].count, 8);
}

// In a Link game with a finals level of 1 or 2, kind 10 comes first in place of kind 2. It stands
// at a fixed point on the board's vertical middle line, above the centre, and not on the mated
// king.
TEST_F(MoveFeedback, LinkFinalsSpawnTheClashInsteadOfTheCrossedStrokes)
{
    for (const std::int32_t level : {1, 2}) {
        boardOf(GameKind::Chess, {{e8, 'k'}, {d8, 'Q'}}, 1, GameResult::FirstWins);
        matchSeats[seatLinkGame] = 3;
        serviceReplies.linkGameFinalsLevel = level;
        moveFeedback(event(GameKind::Chess, BoardEventKind::GameOver, d1, d8, 'Q'));
        ASSERT_EQ(slots().front(), (SlotSeen{10, 1250})) << level;
        EXPECT_FLOAT_EQ(effectSlots[0].x, 615);
        EXPECT_FLOAT_EQ(effectSlots[0].y, 329.6f);
        // The level travels in the slot's field a, so the drawing can tell the final from the
        // bouts that feed it.
        EXPECT_FLOAT_EQ(effectSlots[0].a, static_cast<float>(level));
    }
}

TEST_F(MoveFeedback, EventsWithoutAMove)
{
    // A Link game ended by the host: the board's centre in checkers, the king to move elsewhere.
    boardOf(GameKind::Checkers, {{checkersSquareToCell(0), 'p'}}, 1, GameResult::FirstWins);
    // The square -1 and the piece '.' say that no move ended the game. There is then no mating
    // piece, and only the two general slots are started.
    boardEventFeedback(BoardEventKind::GameOver, -1, '.', 0);
    ASSERT_EQ(slots(), (std::vector<SlotSeen>{{2, 1100}, {9, 660}}));
    EXPECT_FLOAT_EQ(effectSlots[0].x, 615);
    EXPECT_FLOAT_EQ(effectSlots[0].y, 415);

    boardOf(GameKind::Chess, {{e8, 'k'}}, 1, GameResult::FirstWins);
    boardEventFeedback(BoardEventKind::GameOver, -1, '.', 0);
    ASSERT_FALSE(slots().empty());
    // The king of the side to move is found on the board, since the event names no square.
    EXPECT_FLOAT_EQ(effectSlots[0].x, centre(e8).x);
    EXPECT_EQ(slots().size(), 2u); // no piece moved: no piece animation

    // No window yet: nothing at all.
    boardOf(GameKind::Chess, {{e8, 'k'}}, 1, GameResult::FirstWins);
    // Cleared only after boardOf, so that the feedback call alone runs without a window.
    mainWindow = nullptr;
    boardEventFeedback(BoardEventKind::GameOver, -1, '.', 0);
    EXPECT_TRUE(slots().empty());
    EXPECT_TRUE(serviceCalls.sounds.empty());
    EXPECT_TRUE(serviceCalls.rumbles.empty());
}

// A game whose base time and byoyomi add up to at most 120 seconds has class 0 at whatever motion
// level. Otherwise the level decides: 50 gives 0, 100 gives 1 and 180 gives 2. Motion 0 gives 1,
// so slots recorded with effects off have normal durations.
TEST_F(MoveFeedback, SpeedClassFollowsTheClockAndTheMotionLevel)
{
    struct Case {
        std::int32_t preset;
        std::int32_t base;
        std::int32_t byoyomi;
        std::int32_t motion;
        std::int32_t expected;
    };
    const Case cases[] = {
        {0, 0, 0, 100, 1},  {0, 0, 0, 180, 2},  {0, 0, 0, 50, 0},   {0, 0, 0, 0, 1},
        {customTimePreset, 90, 30, 100, 0},  // exactly 120 s: a fast game
        {customTimePreset, 91, 30, 180, 2},  // 121 s: the motion level decides
        {customTimePreset, 91, 30, 100, 1},
    };
    for (const Case& c : cases) {
        timePreset = c.preset;
        customBaseSeconds = c.base;
        customByoyomiSeconds = c.byoyomi;
        // Counting the increment would turn 90 + 30 into 150 seconds, and the first custom case
        // would no longer be fast.
        customIncrementSeconds = 30; // never counted
        motionLevel = c.motion;
        newGame(GameKind::Shogi, GameMode::TwoPlayers); // the game with byoyomi
        EXPECT_EQ(effectSpeedClass(), c.expected) << c.preset << " " << c.base << "+" << c.byoyomi << " motion " << c.motion;
    }
}

// Real moves through the session, answered by the real rules service.
class MoveFeedbackPlayed : public MoveFeedback {
protected:
    // Reduced motion is a flag of its own beside the level. Off and reduced both have speed class
    // 1, so their results differ only where the feedback looks at the level or the flag directly.
    struct Motion {
        const char* name;
        std::int32_t level;
        std::uint8_t reduced;
    };
    // The order is used as an index: the expected arrays follow it, and index 2 is the setting
    // that draws.
    static constexpr Motion motions[] = {{"off", 0, 0}, {"reduced", 100, 1}, {"full", 180, 0}};

    // From the position, the move played and answered; what the feedback started.
    void playFrom(GameKind kind, const std::string& text, const std::string& move, const Motion& motion)
    {
        // Clears the game of the previous run, so that cases do not affect one another. The motion
        // settings go in before the game starts, and the records are emptied after it, leaving
        // just what the move itself causes.
        resetSession();
        resetBoardState();
        motionLevel = motion.level;
        reducedMotion = motion.reduced;
        startFrom(kind, GameMode::TwoPlayers, text);
        clearEffectRing();
        forgetFeedback();
        playAndServe(move);
    }

    // Whether anything of the ring reaches the screen now.
    static bool effectsShow()
    {
        // Advances the test's clock, not real time. The step has to stay below the slots'
        // durations, or the effects would be over before they are drawn; the shortest in the table
        // below is 220.
        harnessNow += 100; // every kind has drawn something by then
        const platform::PixelImage image = paintToImage(1260, 810, [] { drawEffects(); });
        // The image holds nothing but the effects, so one pixel that is not zero proves that
        // something was drawn.
        return std::any_of(image.pixels.begin(), image.pixels.end(), [](std::uint32_t p) { return p != 0; });
    }
};

TEST_F(MoveFeedbackPlayed, EachKindOfMoveAtEachMotionSetting)
{
    struct Case {
        const char* name;
        GameKind kind;
        std::string text;
        std::string move;
        // Per motion setting: off, reduced, full.
        std::vector<SlotSeen> slots[3];
        std::vector<SoundId> sounds[3];
        std::vector<RumbleSeen> rumbles;
    };
    // The sounds start with the move's own, such as 0 for a quiet move or 1 for a capture, and the
    // feedback's sound follows. In the checkers row men on 18 and 26 are jumped and the mover is
    // crowned on 30: chain, sparks and crown each get a slot and there are two rumbles, but only
    // the chain's sound 25 is added.
    const std::vector<Case> cases = {
        {"quiet move", GameKind::Chess, "", "e2e4", {{}, {}, {}}, {{0}, {0}, {0}}, {}},
        {"pawn takes pawn", GameKind::Chess, "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5",
         {{{6, 560}}, {{6, 560}}, {{6, 820}}}, {{1, 13}, {1, 13}, {1, 13}}, {{0.22f, 60}}},
        {"rook gives check", GameKind::Chess, "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8",
         {{{4, 410}}, {{8, 410}}, {{8, 410}}}, {{2}, {2}, {2}}, {{0.4f, 110}}},
        {"promotion to a knight", GameKind::Chess, "7k/P6p/8/8/8/8/8/K7 w - - 0 1", "a7a8n",
         {{{3, 520}, {7, 560}}, {{3, 520}, {7, 560}}, {{3, 520}, {7, 560}}}, {{3, 27}, {3, 27}, {3, 27}}, {{0.35f, 90}}},
        {"back-rank mate", GameKind::Chess, "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8",
         {{{2, 1100}}, {{2, 1100}, {9, 660}}, {{2, 1100}, {9, 1040}, {13, 900}}},
         {{4, 29}, {4, 29}, {4, 10}},
         {{0.85f, 380}}},
        {"checkers double jump that crowns", GameKind::Checkers, "B:W18,26,32:B1,14", "14x23x30",
         {{{20, 560}, {5, 220}, {9, 620}}, {{20, 560}, {5, 220}, {9, 620}}, {{20, 820}, {5, 220}, {9, 620}}},
         {{1, 25}, {1, 25}, {1, 25}},
         {{0.55f, 140}, {0.35f, 90}}},
    };
    for (const Case& c : cases) {
        for (std::size_t m = 0; m < 3; ++m) {
            SCOPED_TRACE(std::string(c.name) + ", motion " + motions[m].name);
            playFrom(c.kind, c.text, c.move, motions[m]);
            EXPECT_EQ(slots(), c.slots[m]);
            EXPECT_EQ(serviceCalls.sounds, c.sounds[m]);
            EXPECT_EQ(rumbles(), c.rumbles);
            // Off and reduced motion record the slots but draw none of them.
            if (!c.slots[m].empty()) {
                // Only full motion, index 2, may leave pixels. Quiet moves are skipped because
                // they have no slot to draw.
                EXPECT_EQ(effectsShow(), m == 2);
            }
        }
    }
}

TEST_F(MoveFeedbackPlayed, ShogiDropRingsAndTheirSound)
{
    for (std::size_t m = 0; m < 3; ++m) {
        SCOPED_TRACE(motions[m].name);
        resetSession();
        resetBoardState();
        startFrom(GameKind::Shogi, GameMode::TwoPlayers, "k8/9/9/5S3/9/9/9/9/4K4[G] w - - 0 1");
        std::string drop;
        // The drop's id is looked up among the legal moves instead of being spelled out here. It
        // stays valid for playFrom below, which starts again from the same position.
        for (const LegalMove& move : livePosition.legalMoves) {
            if (move.from >= 81 && move.to == 40) drop = move.id;
        }
        // Stops the test if the service offers no drop on the middle square, since there would be
        // no move to play.
        ASSERT_FALSE(drop.empty());
        playFrom(GameKind::Shogi, "k8/9/9/5S3/9/9/9/9/4K4[G] w - - 0 1", drop, motions[m]);
        EXPECT_EQ(slots(), (std::vector<SlotSeen>{{21, 480}}));
        EXPECT_EQ(serviceCalls.sounds, (std::vector<SoundId>{6, 19}));
        EXPECT_TRUE(serviceCalls.rumbles.empty());
        EXPECT_FLOAT_EQ(effectSlots[0].x, centre(40).x);
    }
}

TEST_F(MoveFeedbackPlayed, NewGameAndGoingToANodeEndEveryEffect)
{
    playFrom(GameKind::Chess, "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", motions[2]);
    // Without a running effect beforehand, the loop below would pass without proving anything.
    ASSERT_GT(effectSlots[0].duration, 0);
    goToNode(0, false);
    for (const EffectSlot& slot : effectSlots) EXPECT_EQ(slot.duration, 0);

    // A second capture is needed because going to the node has already ended the first one's
    // effects.
    playFrom(GameKind::Chess, "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", motions[2]);
    newGame(GameKind::Chess, GameMode::TwoPlayers);
    for (const EffectSlot& slot : effectSlots) EXPECT_EQ(slot.duration, 0);
}
} // namespace

namespace {
// A game's level is 2 in the final or its reset, 1 in a bout that feeds the final directly, and 0
// elsewhere.
TEST(FinalsLevel, FinalAndItsResetAreTwoTheBoutsFeedingItOne)
{
    // Semifinals 0 and 1 send their winners to the final 2, their losers to the third-place
    // match 3; 4 is the final's reset. Game g belongs to bout g; game 5 was detached.
    Tourney tourney;
    tourney.bouts.resize(5);
    tourney.bouts[2].sourceA = winnerSource(0);
    tourney.bouts[2].sourceB = winnerSource(1);
    tourney.bouts[3].sourceA = loserSource(0);
    tourney.bouts[3].sourceB = loserSource(1);
    tourney.final = 2;
    tourney.finalReset = 4;
    for (std::int32_t bout : {0, 1, 2, 3, 4, -1}) {
        TourneyGame game;
        game.bout = bout;
        tourney.games.push_back(game);
    }
    // Games 0 to 4 follow their bouts. Game 5 has no bout, and 6 and -1 are outside the list of
    // games; all three give 0 instead of failing.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 0}, {4, 2}, {5, 0}, {6, 0}, {-1, 0}};
    for (const auto& [game, level] : cases) EXPECT_EQ(finalsLevel(tourney, game), level) << game;
    // A loser's bracket source counts too: the final takes the loser of bout 3.
    tourney.bouts[2].sourceB = loserSource(3);
    EXPECT_EQ(finalsLevel(tourney, 3), 1);
    // Bout 1 still feeds bout 3, which now feeds the final, but only direct sources count, so its
    // level drops to 0.
    EXPECT_EQ(finalsLevel(tourney, 1), 0);
    // Before the final exists nothing is a finals game.
    tourney.final = -1;
    // With -1 for both, bout 2 is an ordinary bout even though its sources are still set.
    tourney.finalReset = -1;
    EXPECT_EQ(finalsLevel(tourney, 2), 0);
}
} // namespace
