// The game session: new games, the provisional board, the tree, refusals, Link moves, the
// stashes behind switching games, navigation, the undo snapshot and the practice moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/session/game_clock.h"
#include "core/text_util.h"
#include "tests/support/live_game_harness.h"

namespace {

using GameSessionTest = LiveGameTest;

TEST_F(GameSessionTest, NewGameSetsSidesBoardAndAFirstJob)
{
    // A flipped board depends on the game as well as on the user's side: chess flips when the user
    // moves second, checkers when the user moves first. For the random choice an odd tick gives
    // the user the first side (1001) and an even one the second (1002). Without a persona aiSide
    // stays 1 and the board is not flipped, whatever playAs says.
    const struct {
        GameKind kind;
        GameMode mode;
        std::int32_t playAs;
        std::int64_t now;
        std::int32_t aiSide;
        std::uint8_t flipped;
        std::int32_t width;
    } cases[] = {
        {GameKind::Chess, GameMode::PlayPersona, 0, 1000, 1, 0, 8},
        {GameKind::Chess, GameMode::PlayPersona, 1, 1000, 0, 1, 8},
        {GameKind::Chess, GameMode::PlayPersona, 2, 1001, 1, 0, 8}, // random: the tick's parity
        {GameKind::Chess, GameMode::PlayPersona, 2, 1002, 0, 1, 8},
        {GameKind::Checkers, GameMode::PlayPersona, 0, 1000, 1, 1, 8},
        {GameKind::Checkers, GameMode::PlayPersona, 1, 1000, 0, 0, 8},
        {GameKind::Shogi, GameMode::TwoPlayers, 1, 1000, 1, 0, 9}, // playAs only matters against the persona
        {GameKind::Shogi, GameMode::Analysis, 0, 1000, 1, 0, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind) * 100 + static_cast<int>(c.mode) * 10 + c.playAs);
        resetSession();
        // Leftovers of an earlier game that a new one must clear.
        matchSeats[seatEngineMatch] = 3;
        sideEngine = {2, 2};
        manualEndReason = manualEndResign;
        shownLine = 25;
        lastIdleLine = 7;
        pendingLine = 4;
        reactionLine = 23;
        reviewQueue = {1, 2};
        findBestMoveActive = 1;
        deferredEngineResult.pending = 1;
        playAs = c.playAs;
        harnessNow = c.now;

        newGame(c.kind, c.mode);
        EXPECT_EQ(aiSide, c.aiSide);
        EXPECT_EQ(boardFlipped, c.flipped);
        EXPECT_EQ(boardWidth, c.width);
        EXPECT_EQ(matchSeats[seatEngineMatch], -1);
        EXPECT_EQ(sideEngine, (std::array<std::int32_t, 2>{0, 0}));
        EXPECT_EQ(manualEndReason, 0u);
        EXPECT_EQ(shownLine, 7); // a reaction on screen gives way to the last idle line
        EXPECT_EQ(pendingLine, -1);
        EXPECT_EQ(reactionLine, -1);
        EXPECT_TRUE(reviewQueue.empty());
        EXPECT_EQ(findBestMoveActive, 0);
        EXPECT_EQ(deferredEngineResult.pending, 0);
        EXPECT_EQ(nextIdleAt, c.now + 4200);
        // The root already holds a full position with its legal moves, taken from
        // initialGameState, before any job is answered. Together with engineBusy at 0 this lets
        // the user move at once, while the first job is still open.
        ASSERT_EQ(moveTree.size(), 1u);
        EXPECT_EQ(moveTree[0].hasPosition, 1);
        EXPECT_EQ(moveTree[0].position.positionText, initialGameState(c.kind).positionText);
        EXPECT_EQ(livePosition.legalMoves.size(), initialGameState(c.kind).legalMoves.size());
        EXPECT_EQ(engineBusy, 0);
        EXPECT_EQ(lastClockTick, 0);
        const EngineRequest request = pendingRequest();
        // The request, jobCounter and currentJob must carry the same number. An answer is matched
        // by that number, and one with an older number is dropped.
        EXPECT_EQ(request.id, jobCounter);
        EXPECT_EQ(currentJob.load(), jobCounter);
        EXPECT_EQ(request.kind, static_cast<std::int32_t>(c.kind));
        EXPECT_TRUE(request.moves.empty());
        EXPECT_EQ(request.enginePlays, c.mode == GameMode::PlayPersona ? 1 : 0);
        EXPECT_EQ(request.analysis, c.mode == GameMode::Analysis ? 1 : 0);
        EXPECT_EQ(request.engineSide, c.aiSide);
    }
}

// The provisional board after a move must be the board the rules service reports afterwards.
TEST_F(GameSessionTest, TheProvisionalBoardMatchesTheRulesServiceAfterSpecialMoves)
{
    // These are the moves where the board changes by more than one piece going from one cell to
    // another: castling moves a rook too, en passant empties a cell that is not the target,
    // 14x23x32 removes the men on 18 and 27, and a drop has no starting cell. An empty start means
    // the normal starting position.
    const struct {
        const char* name;
        GameKind kind;
        const char* start;
        const char* prelude; // moves played first, blank-separated
        const char* move;
    } cases[] = {
        {"short castling", GameKind::Chess, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "", "e1g1"},
        {"long castling", GameKind::Chess, "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "", "e8c8"},
        {"en passant", GameKind::Chess, "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "", "e5d6"},
        {"black en passant", GameKind::Chess, "4k3/8/8/8/4pP2/8/8/4K3 b - f3 0 1", "", "e4f3"},
        {"underpromotion", GameKind::Chess, "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "", "a7a8n"},
        {"black promotion with capture", GameKind::Chess, "4k3/8/8/8/8/8/p7/1R2K3 b - - 0 1", "", "a2b1q"},
        {"plain capture", GameKind::Chess, "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "", "e4d5"},
        {"checkers double jump to the crown", GameKind::Checkers, "B:W18,27:B14", "", "14x23x32"},
        {"checkers second side crowned", GameKind::Checkers, "W:W6:B20", "", "6-1"},
        {"checkers single jump", GameKind::Checkers, "W:W22:B18", "", "22x15"},
        {"shogi capture with promotion", GameKind::Shogi, "", "c3c4 g7g6", "b2h8+"},
        {"shogi recapture into hand", GameKind::Shogi, "", "c3c4 g7g6 b2h8+", "g9h8"},
        {"shogi drop", GameKind::Shogi, "", "c3c4 g7g6 b2h8+ g9h8", "B@e5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetSession();
        if (*c.start) {
            startFrom(c.kind, GameMode::TwoPlayers, c.start);
        } else {
            newGame(c.kind, GameMode::TwoPlayers);
            servePosition();
        }
        const std::vector<std::string> prelude = splitString(c.prelude, ' ');
        // Each prelude move is served before the next one, because the provisional board has no
        // legal moves to choose from.
        for (const std::string& move : prelude) playAndServe(move);
        // The side is read before the move, since playing it already changes sideToMove.
        const std::int32_t mover = livePosition.sideToMove;
        ASSERT_TRUE(play(c.move)) << "legal: " << livePosition.legalMoves.size();
        // The expected position is asked for separately, from the start text and the complete move
        // list, so it does not depend on the board the session built itself.
        EngineRequest after;
        after.kind = static_cast<std::int32_t>(c.kind);
        after.startText = c.start;
        after.moves = prelude;
        after.moves.push_back(c.move);
        const PositionState expected = queryPositionState(*rules, after);
        EXPECT_EQ(livePosition.board, expected.board);
        EXPECT_EQ(livePosition.promoted, expected.promoted);
        // Only the pieces in hand have to agree. The session and the rules service may list them
        // in a different order, so both texts are sorted first.
        std::string hand = livePosition.hand;
        std::string expectedHand = expected.hand;
        std::sort(hand.begin(), hand.end());
        std::sort(expectedHand.begin(), expectedHand.end());
        EXPECT_EQ(hand, expectedHand);
        EXPECT_EQ(livePosition.sideToMove, 1 - mover);
        // The session does not work out legal moves or check by itself. Both stay empty until the
        // answer comes, which also keeps a second move from being played on a provisional
        // position.
        EXPECT_TRUE(livePosition.legalMoves.empty());
        EXPECT_EQ(livePosition.inCheck, 0);
        // And the answer replaces it without a change of board.
        servePosition();
        EXPECT_EQ(livePosition.board, expected.board);
        EXPECT_EQ(livePosition.positionText, expected.positionText);
    }
}

TEST_F(GameSessionTest, CapturedPiecesAccumulateAlongTheLine)
{
    // Uppercase letters are the first side's pieces and lowercase the second side's. The list
    // grows from node to node: e5d6 adds 'p', the two quiet king moves pass it on unchanged, and
    // d7d6 adds 'P', which gives "pP".
    startFrom(GameKind::Chess, GameMode::TwoPlayers, "4k3/8/8/3pP3/8/8/8/R3K3 w - d6 0 1");
    playAndServe("e5d6"); // en passant takes a pawn that was not on the target cell
    playAndServe("e8d7");
    playAndServe("e1e2");
    playAndServe("d7d6"); // the king takes the pawn back
    EXPECT_EQ(moveTree[static_cast<std::size_t>(currentNode)].captured, "pP");
    EXPECT_EQ(serviceCalls.feedbackEvents.back().kind, BoardEventKind::Capture);
    EXPECT_EQ(serviceCalls.feedbackEvents.back().capturedPiece, 'P');
    EXPECT_EQ(serviceCalls.feedbackEvents.front().capturedPiece, 'p');
    EXPECT_EQ(serviceCalls.feedbackEvents.front().movedPiece, 'P');

    resetSession();
    // The man on 5 is not jumped, so the second side still has a piece and the game goes on after
    // the double jump. That leaves the crowning as the event to report.
    startFrom(GameKind::Checkers, GameMode::TwoPlayers, "B:W5,18,27:B14");
    playAndServe("14x23x32");
    EXPECT_EQ(moveTree[static_cast<std::size_t>(currentNode)].captured, "pp");
    const BoardEvent& event = serviceCalls.feedbackEvents.back();
    // One move can be a capture and a promotion at once. The promotion gives the event its kind,
    // while captureCount still tells of the two men taken.
    EXPECT_EQ(event.kind, BoardEventKind::Promotion);
    EXPECT_EQ(event.captureCount, 2);
    // Events count cells of the 8 by 8 board from the top left, not checkers squares: square 32 is
    // in row 7, column 6, so 7 * 8 + 6 = 62.
    EXPECT_EQ(event.toSquare, 62);
    // The piece is reported as it was before the crowning, so this is the man and not the king.
    EXPECT_EQ(event.movedPiece, 'P');
    EXPECT_EQ(boardEffectKind, BoardEffectKind::Promotion);
}

// The moves are given to the session directly, so that one position shows all three.
TEST_F(GameSessionTest, ShogiDropsCapturesIntoHandAndPromotionOnTheProvisionalBoard)
{
    newGame(GameKind::Shogi, GameMode::TwoPlayers);
    // Cells run row by row from the top rank, nine to a row: e5 is row 4, column 4, so 4 * 9 + 4 =
    // 40, and g7 is row 2, column 6, so 20. The kings stand on e9 (4) and e1 (76).
    PositionState position;
    position.board[4] = 'k';
    position.board[76] = 'K';
    position.board[40] = 'B'; // e5
    position.board[20] = 'r'; // g7: in the far zone
    position.hand = "PPg";
    // A drop has no starting cell, so its origin is 81, the first number past the board's cells 0
    // to 80. Code that reads the board at the origin has to test for this first.
    LegalMove drop{"P@e4", "P*5f", 81, 49, {}};
    LegalMove capture{"e5g7+", "Bx3c+", 40, 20, {}};
    position.legalMoves = {drop, capture};
    livePosition = position;
    // The root node gets the same position as the live one, so that the tree and the board agree
    // when the move is added.
    moveTree[0].position = position;

    playMove(0);
    EXPECT_EQ(livePosition.board[49], 'P');
    // Exactly one of the two P is used up, and the second side's g in the same text is left alone.
    EXPECT_EQ(livePosition.hand, "Pg");
    EXPECT_EQ(livePosition.promoted[49], 0);
    EXPECT_EQ(livePosition.sideToMove, 1);

    // The answer would come from the rules service; this one is made by hand.
    PositionState answered = livePosition;
    // The capture is now the only legal move, so index 0 means the capture here, where it meant
    // the drop before.
    answered.legalMoves = {capture};
    answered.sideToMove = 0; // as if the opponent had passed, to test the capture
    post(positionResult(jobCounter, answered));
    playMove(0);
    // Promotion is kept beside the board and not in the letter: the cell still says 'B' and the
    // promoted array marks it. A captured piece can thus go into the hand by its letter alone.
    EXPECT_EQ(livePosition.board[20], 'B');
    EXPECT_EQ(livePosition.promoted[20], 1);
    EXPECT_EQ(livePosition.board[40], '.');
    EXPECT_EQ(livePosition.hand, "PgR"); // the rook joins the captor's hand unpromoted
    EXPECT_EQ(moveTree[static_cast<std::size_t>(currentNode)].captured, ""); // shogi keeps no capture list
}

TEST_F(GameSessionTest, PlayingAnExistingChildReusesItAndMakesItTheMainLine)
{
    newGame(GameKind::Chess, GameMode::Analysis);
    servePosition();
    playAndServe("e2e4");
    const std::int32_t e4 = currentNode;
    // In analysis, going back moves the current node, so d2d4 becomes a second child of the root
    // and not a continuation of e2e4.
    navigateHistory(historyBack);
    servePosition();
    playAndServe("d2d4");
    const std::int32_t d4 = currentNode;
    EXPECT_EQ(moveTree[0].mainChild, d4);
    navigateHistory(historyFirst);
    servePosition();
    playAndServe("e2e4");
    EXPECT_EQ(currentNode, e4);
    EXPECT_EQ(moveTree.size(), 3u);
    // Replaying e2e4 changes mainChild only. The children keep the order in which they were first
    // played, and no third child is added.
    EXPECT_EQ(moveTree[0].children, (std::vector<std::int32_t>{e4, d4}));
    EXPECT_EQ(moveTree[0].mainChild, e4);
    EXPECT_EQ(moveTree[static_cast<std::size_t>(e4)].clock, moveTree[0].clock); // analysis keeps the parent's clocks
}

TEST_F(GameSessionTest, MovesThatCannotBePlayedNowChangeNothing)
{
    // The starting position of chess has 20 legal moves, so index 20 is the first one past the
    // end. The later cases use the valid index 0 and change only the state, so each refusal has a
    // single cause.
    const struct {
        const char* name;
        std::function<void()> arrange;
        std::int32_t index;
    } cases[] = {
        {"negative index", [] {}, -1},
        {"index past the legal moves", [] {}, 20},
        {"far past the legal moves", [] {}, 1 << 30},
        {"answer awaited", [] { engineBusy = 1; }, 0},
        {"engine error", [] { engineError = 1; }, 0},
        {"game over", [] { livePosition.result = GameResult::Draw; }, 0},
        {"check pending in analysis", [] { gameMode = GameMode::Analysis; trainingNode = 0; }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetSession();
        newGame(GameKind::Chess, GameMode::TwoPlayers);
        c.arrange();
        // The job number is compared too, because a refused move must not ask the engine for
        // anything; a new job would make the answer still awaited stale.
        const std::int32_t job = jobCounter;
        const std::string board = livePosition.board;
        playMove(c.index);
        EXPECT_EQ(moveTree.size(), 1u);
        EXPECT_EQ(currentNode, 0);
        EXPECT_EQ(livePosition.board, board);
        EXPECT_EQ(jobCounter, job);
    }
}

TEST_F(GameSessionTest, ALinkMoveIsSentOnceAndPlayedOnlyWhenTheHostConfirmsIt)
{
    newGame(GameKind::Chess, GameMode::TwoPlayers);
    servePosition();
    // The Link game has number 7 and the local player holds side 0, which is to move. The game
    // number is the first value in the line that is sent.
    matchSeats[seatLinkGame] = 7;
    matchSeats[seatLinkSide] = 0;
    serviceReplies.linkClientConnected = true;
    // Cell 52 is e2, the square of the pawn about to move. The selection is dropped as soon as the
    // line is sent, although the pawn stays on e2 until the confirmation.
    selectedSquare = 52;
    const std::int32_t job = jobCounter;
    ASSERT_TRUE(play("e2e4"));
    EXPECT_EQ(serviceCalls.clientLines, (std::vector<std::string>{"MOVE 7 0 e2e4"}));
    EXPECT_EQ(moveTree.size(), 1u);
    EXPECT_EQ(livePosition.board[52], 'P');
    EXPECT_EQ(selectedSquare, -1);
    EXPECT_EQ(jobCounter, job);

    // Not the local seat's turn, an illegal index, or no connection: nothing is sent.
    matchSeats[seatLinkSide] = 1;
    // play returns true although nothing is sent, so its result says nothing about the line. The
    // count of sent lines below is what proves the refusal.
    ASSERT_TRUE(play("d2d4"));
    matchSeats[seatLinkSide] = 0;
    playMove(99);
    serviceReplies.linkClientConnected = false;
    ASSERT_TRUE(play("d2d4"));
    EXPECT_EQ(serviceCalls.clientLines.size(), 1u);

    // The host's confirmation is played without a clock update or a line.
    applyingRemoteMove = 1;
    // The connection is restored first, so that the missing second line is due to
    // applyingRemoteMove and not to being offline.
    serviceReplies.linkClientConnected = true;
    ASSERT_TRUE(play("e2e4"));
    applyingRemoteMove = 0;
    EXPECT_EQ(moveTree.size(), 2u);
    EXPECT_EQ(serviceCalls.clientLines.size(), 1u);
}

TEST_F(GameSessionTest, SwitchingGamesStashesAndRestoresTreeClocksAndJobs)
{
    timePreset = 9; // 3 minutes
    newGame(GameKind::Chess, GameMode::PlayPersona);
    servePosition();
    playAndServe("e2e4");
    post(engineMoveResult(jobCounter, "e7e5"));
    servePosition();
    // Two moves have been played and the position is served, so these 4 seconds are charged to the
    // user: 180000 - 4000 = 176000. This gives the stash a clock that differs from a fresh one.
    harnessNow += 4000; // the user thinks
    updateClock();
    const std::array<std::int64_t, 2> clocks = clockMs;
    // Copies are taken because switching games replaces the globals; they are compared with what
    // comes back from the stash.
    const std::vector<MoveNode> tree = moveTree;
    const std::int32_t node = currentNode;
    EXPECT_EQ(clocks[0], 180000 - 4000);
    // The number is remembered so that an answer to it can be posted after the switch, when
    // another job is current.
    const std::int32_t chessJob = jobCounter;

    switchGame(GameKind::Checkers, GameMode::Analysis);
    EXPECT_EQ(gameKind, GameKind::Checkers);
    EXPECT_EQ(moveTree.size(), 1u);
    EXPECT_EQ(clockMs[0], 180000); // fresh clocks, standing still in analysis
    // A late answer of the chess game's job is stale now.
    postUnchecked(engineMoveResult(chessJob, "g1f3"));
    EXPECT_EQ(moveTree.size(), 1u);
    servePosition();
    playAndServe("11-15");

    // The minute spent in checkers must not be charged to the chess game. The clocks come back as
    // stashed, and the tick is set to the present and not to its old value.
    harnessNow += 60000; // time passes in the other game
    switchGame(GameKind::Chess, GameMode::PlayPersona);
    EXPECT_EQ(currentNode, node);
    ASSERT_EQ(moveTree.size(), tree.size());
    for (std::size_t i = 0; i < tree.size(); ++i) EXPECT_EQ(moveTree[i].move.id, tree[i].move.id);
    EXPECT_EQ(clockMs, clocks);
    EXPECT_EQ(timeControlOn, 1);
    EXPECT_EQ(lastClockTick, harnessNow); // a move was played: the clock runs again at once
    EXPECT_EQ(livePosition.positionText, tree[static_cast<std::size_t>(node)].position.positionText);
    // The restored position is sent to the engine again with the whole line of moves, since the
    // job from before the switch was given up.
    EXPECT_EQ(pendingRequest().moves, (std::vector<std::string>{"e2e4", "e7e5"}));
    // Leaving analysis queues an idle remark.
    EXPECT_GE(pendingLine, 0);
    EXPECT_LT(pendingLine, idleLineCount);
    EXPECT_GE(lineVisibleUntil, harnessNow + 500);

    // The checkers analysis is kept too.
    switchGame(GameKind::Checkers, GameMode::Analysis);
    EXPECT_EQ(moveTree.size(), 2u);
    EXPECT_EQ(moveTree[1].move.id, "11-15");
    EXPECT_EQ(lastClockTick, 0);

    // A game never played in that mode starts fresh, with the user moving first.
    playAs = 1;
    // playAs is 1, which would make newGame give the user the second side. A switch gives aiSide 1
    // all the same and leaves the setting as it was for the next new game.
    switchGame(GameKind::Shogi, GameMode::PlayPersona);
    EXPECT_EQ(aiSide, 1);
    EXPECT_EQ(playAs, 1);
    EXPECT_EQ(moveTree.size(), 1u);
    EXPECT_EQ(lastClockTick, 0);
}

TEST_F(GameSessionTest, AFinishedStashedGameComesBackWithoutAJob)
{
    newGame(GameKind::Chess, GameMode::TwoPlayers);
    servePosition();
    // These four moves are the shortest mate in chess, with the queen mating on h4, so the game
    // ends with Black as the winner.
    for (const char* move : {"f2f3", "e7e5", "g2g4", "d8h4"}) playAndServe(move);
    ASSERT_EQ(livePosition.result, GameResult::SecondWins);
    // The fresh checkers game posts a job of its own. Coming back to a finished game has to cancel
    // that job, or its answer would be applied to the chess board.
    switchGame(GameKind::Checkers, GameMode::TwoPlayers);
    switchGame(GameKind::Chess, GameMode::TwoPlayers);
    EXPECT_EQ(livePosition.result, GameResult::SecondWins);
    EXPECT_EQ(engineBusy, 0);
    EXPECT_EQ(currentJob.load(), jobCounter);
    EXPECT_NE(pendingRequest().id, jobCounter); // the new game's job was cancelled, none replaced it
    switchGame(GameKind::Chess, GameMode::TwoPlayers); // the same game: nothing happens
    EXPECT_EQ(livePosition.result, GameResult::SecondWins);
}

TEST_F(GameSessionTest, BrowsingTheHistoryOfARunningGameNeverChangesIt)
{
    newGame(GameKind::Chess, GameMode::TwoPlayers);
    servePosition();
    for (const char* move : {"e2e4", "e7e5", "g1f3"}) playAndServe(move);
    const std::int32_t live = currentNode;
    const std::int32_t job = jobCounter;
    // The path leaves out the root: path[0] is the node after the first move and path[2] the live
    // one. That is why one step forward from node 0 arrives at path[0].
    const std::vector<std::int32_t> path = pathToNode(live);

    navigateHistory(historyFirst);
    EXPECT_EQ(viewedNode, 0);
    navigateHistory(historyForward);
    EXPECT_EQ(viewedNode, path[0]);
    // From path[0] the first step goes to path[1] and the second to the live node. That node is
    // stored as -1 and not by its number, so the view follows the game when a move is added.
    navigateHistory(historyForward);
    navigateHistory(historyForward);
    EXPECT_EQ(viewedNode, -1); // the last step reaches the live node, shown as live
    navigateHistory(historyForward);
    EXPECT_EQ(viewedNode, -1);
    navigateHistory(historyBack);
    EXPECT_EQ(viewedNode, path[1]);
    navigateHistory(historyLive);
    EXPECT_EQ(viewedNode, -1);
    previewNode(path[0]);
    EXPECT_EQ(viewedNode, path[0]);
    previewNode(99);
    EXPECT_EQ(viewedNode, path[0]);
    // 29 is no history command, and an unknown one leaves the view where it is, as does a node
    // outside the tree.
    navigateHistory(29);
    EXPECT_EQ(viewedNode, path[0]);
    EXPECT_EQ(viewedNodeOrCurrent(), path[0]);
    EXPECT_EQ(currentNode, live);
    // The unchanged job number shows that browsing asks the engine for nothing. It only moves
    // viewedNode, so the running game and its pending answers are not disturbed.
    EXPECT_EQ(jobCounter, job);
    EXPECT_EQ(gameMode, GameMode::TwoPlayers);
}

TEST_F(GameSessionTest, GoingToANodeTurnsTheGameIntoAnalysisAfterStashingIt)
{
    newGame(GameKind::Chess, GameMode::TwoPlayers);
    servePosition();
    for (const char* move : {"e2e4", "e7e5"}) playAndServe(move);
    // A practice state left over from before would describe another position, so going to a node
    // puts it back to idle.
    trainingState = TrainingState::TryAgain;
    goToNode(1, false);
    EXPECT_EQ(gameMode, GameMode::Analysis);
    EXPECT_EQ(currentNode, 1);
    EXPECT_EQ(trainingState, TrainingState::Idle);
    EXPECT_EQ(livePosition.positionText, moveTree[1].position.positionText);
    EXPECT_EQ(engineBusy, 1);
    EXPECT_EQ(pendingRequest().analysis, 1);
    // The stash has one place for each pair of game and mode. This is the two-player chess game,
    // saved with its current node 2 before the move to node 1.
    EXPECT_TRUE(stashedGames[0][1].valid);
    EXPECT_EQ(stashedGames[0][1].game.currentNode, 2);
    // The tree has the nodes 0 to 2, so -1 and 3 are the nearest numbers outside it on either
    // side.
    goToNode(-1, false);
    goToNode(3, false);
    EXPECT_EQ(currentNode, 1);

    // In analysis the history commands move the current node itself.
    servePosition();
    // In analysis there is no live game to return to, so this command goes to the end of the
    // current line instead.
    navigateHistory(historyLive);
    EXPECT_EQ(currentNode, 2);
    navigateHistory(historyForward); // at the end: nothing
    EXPECT_EQ(currentNode, 2);
    navigateHistory(historyFirst);
    EXPECT_EQ(currentNode, 0);
    navigateHistory(historyBack);
    EXPECT_EQ(currentNode, 0);

    // The browsing in analysis does not reach the stash: the current node was 0 a moment ago and
    // is 2 again in the two-player game.
    switchGame(GameKind::Chess, GameMode::TwoPlayers);
    EXPECT_EQ(currentNode, 2);
    EXPECT_EQ(gameMode, GameMode::TwoPlayers);
}

TEST_F(GameSessionTest, AnUnplayableEditedPositionBringsTheOldGameBack)
{
    for (const bool fromEditor : {true, false}) {
        SCOPED_TRACE(fromEditor);
        resetSession();
        newGame(GameKind::Chess, GameMode::TwoPlayers);
        servePosition();
        playAndServe("e2e4");
        const std::string before = livePosition.positionText;
        // The snapshot must be taken before newGame, which replaces the tree, the mode and the
        // position that the failure has to bring back.
        pushHistorySnapshot(fromEditor);
        EXPECT_EQ(undoSnapshot.held, 1);

        // The new game from the edited position waits for its first answer.
        newGame(GameKind::Chess, GameMode::Analysis);
        rootText = "8/8/8/8/8/8/8/8 w - - 0 1";
        // The flag makes the next answer a verdict on the edited position. The job is posted again
        // after rootText is set, because the one from newGame asked about the normal start.
        editorPlayPending = 1;
        postEngineJob(false);
        const std::int32_t failed = jobCounter;
        post(failureResult(failed));
        EXPECT_EQ(editorPlayPending, 0);
        EXPECT_EQ(undoSnapshot.held, 0);
        EXPECT_EQ(gameMode, GameMode::TwoPlayers);
        // The tree has its two nodes again, the root and e2e4, and not the single root of the
        // rejected game.
        EXPECT_EQ(moveTree.size(), 2u);
        EXPECT_EQ(currentNode, 1);
        EXPECT_EQ(rootText, "");
        EXPECT_EQ(livePosition.positionText, before);
        EXPECT_EQ(editorActive, 1);
        EXPECT_EQ(editorError, editorErrorUnplayable);
        EXPECT_EQ(editorBoard, fromEditor ? "" : livePosition.board); // the editor keeps its own board
        EXPECT_EQ(engineError, 0);
        EXPECT_EQ(engineRetries, 0); // no retry: the restored game gets a fresh job
        // The failed job's number must not stay current, so that a second answer to it cannot
        // touch the restored game.
        EXPECT_GT(jobCounter, failed);
    }

    // A playable one is accepted and the snapshot let go.
    resetSession();
    newGame(GameKind::Chess, GameMode::TwoPlayers);
    pushHistorySnapshot(true);
    startFrom(GameKind::Chess, GameMode::Analysis, "4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    // startFrom comes before the flag, so the flag is still set when the new job's answer arrives.
    // That answer has a position in it, which clears the flag and lets the snapshot go.
    editorPlayPending = 1;
    postEngineJob(false);
    servePosition();
    EXPECT_EQ(editorPlayPending, 0);
    EXPECT_EQ(undoSnapshot.held, 0);
    EXPECT_EQ(editorActive, 0);
}

// Guess-the-move: the game's own move counts, an equally good one counts as close.
TEST_F(GameSessionTest, AWrongGuessIsCloseWithinTheMarginsOfItsGame)
{
    // The game 1. e4, shown from its start for guessing.
    const auto startGuessing = [this] {
        // Everything is set up anew for each case, since a guess moves the current node and
        // changes the counters.
        resetSession();
        newGame(GameKind::Chess, GameMode::Analysis);
        servePosition();
        playAndServe("e2e4");
        // Going back to the root keeps the e2e4 node in the tree. It is the move to be guessed,
        // and guessNodes lists the line from the root to it.
        navigateHistory(historyFirst);
        servePosition();
        guessNodes = {0, 1};
        practiceKind = 3;
    };
    // The usual margin is 35: 50 - 15 = 35 is still close and 50 - 10 = 40 is not. A clearly
    // winning position allows more: 450 against 300 counts as close with a loss of 150, while 390
    // against 300 fails with only 90.
    const struct {
        std::int32_t best;
        std::int32_t user;
        bool close;
    } cases[] = {
        {50, 30, true},         // 20 below the best
        {50, 10, false},        // 40 below
        {450, 300, true},       // the best is strong and the guess good
        {390, 300, false},
        {99999, 99900, true},   // both mates
        {50, 15, true},         // exactly the margin
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.best) + " " + std::to_string(c.user));
        startGuessing();
        // The analysis names its node and its position text, and both are set to the shown
        // position so that it counts as belonging to it.
        analysisNode = 0;
        analysisPositionText = livePosition.positionText;
        analysisLinePvs = {"e2e4", "d2d4"};
        // Scores and lines go together by index, so the guess d2d4 finds its own score in the
        // second place.
        analysisLineScores = {c.best, c.user};

        ASSERT_TRUE(play("d2d4"));
        EXPECT_EQ(guessAttempts, 1);
        EXPECT_EQ(trainingState, c.close ? TrainingState::GuessAsGood : TrainingState::GuessWrong);
        EXPECT_EQ(guessClose, c.close ? 1 : 0);
        // The loss is the plain difference, 20 in the first case and 40 in the second, and it is
        // recorded for close guesses as well as wrong ones.
        EXPECT_EQ(matchSeats[seatGuessLoss], c.best - c.user);
        EXPECT_EQ(topMoveNotation, "e4");
        EXPECT_EQ(serviceCalls.sounds.back(), c.close ? soundPromotion : soundWrong);
        EXPECT_EQ(currentNode, 1); // the game's move is shown
        EXPECT_EQ(moveTree.size(), 2u); // the guess is not played
    }

    // The right guess is played, reusing the game's node.
    startGuessing();
    // No analysis was set up after this reset: the game's own move is right without any score
    // being compared.
    ASSERT_TRUE(play("e2e4"));
    EXPECT_EQ(guessCorrect, 1);
    EXPECT_EQ(trainingState, TrainingState::GuessRight);
    EXPECT_EQ(currentNode, 1);
    EXPECT_EQ(moveTree.size(), 2u);
}

TEST_F(GameSessionTest, AJudgedMoveIsCheckedByTheEngineBeforeItIsPlayed)
{
    // Both cases have the same best score and lie on either side of the allowed loss: 60 - 30 = 30
    // is accepted, 60 - 20 = 40 is not. Only the accepted move adds a node, which makes two with
    // the root.
    const struct {
        std::int32_t bestScore;
        std::int32_t userScore;
        TrainingState state;
        std::size_t nodes;
    } cases[] = {
        {60, 30, TrainingState::Correct, 2},  // 30 below the best line: played
        {60, 20, TrainingState::TryAgain, 1}, // 40 below: try again
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userScore);
        resetSession();
        newGame(GameKind::Chess, GameMode::Analysis);
        servePosition();
        findBestMoveActive = 1;
        // Without an analysis of this position the move waits for one.
        ASSERT_TRUE(play("g1f3"));
        EXPECT_EQ(trainingState, TrainingState::AwaitingAnalysis);
        EXPECT_EQ(moveTree.size(), 1u);

        // The analysis has lines for e2e4 and d2d4 only. The move g1f3 has no score in it, so the
        // next try cannot be judged at once and needs a check of its own.
        EngineResult analysis;
        // The result must carry the current job number, otherwise it would be dropped as stale and
        // analysisNode would not become 0.
        analysis.id = jobCounter;
        analysis.kind = engineResultEngine;
        analysis.score = 25;
        analysis.lineMoves = {"e2e4", "d2d4"};
        analysis.lineScores = {60, 55};
        analysis.depth = 12;
        post(analysis);
        EXPECT_EQ(analysisNode, 0);

        ASSERT_TRUE(play("g1f3"));
        EXPECT_EQ(trainingState, TrainingState::CheckingMove);
        EXPECT_EQ(trainingNode, 0);
        EXPECT_EQ(moveTree.size(), 1u);
        const EngineRequest check = pendingRequest();
        EXPECT_EQ(check.id, trainingJobId);
        // Both moves are searched in the same job, the user's and the best one known so far, so
        // their scores come from the same search and can be compared. Two lines are asked for so
        // that each move gets a score.
        EXPECT_EQ(check.searchMoves, (std::vector<std::string>{"g1f3", "e2e4"}));
        EXPECT_EQ(check.lines, 2);
        EXPECT_EQ(check.movetimeMs, 900);
        EXPECT_EQ(check.analysisOnly, 1);
        // trainingNode is 0 while the check runs, and that blocks further moves. A second move now
        // would leave the verdict without the position it belongs to.
        playMove(0); // refused while the check runs
        EXPECT_EQ(moveTree.size(), 1u);

        EngineResult verdict;
        verdict.id = check.id;
        verdict.kind = engineResultEngine;
        // The best move comes first here, although the request named g1f3 first. The user's line
        // has to be found by its move and not by its place.
        verdict.lineMoves = {"e2e4", "g1f3"};
        verdict.lineScores = {c.bestScore, c.userScore};
        verdict.lineReplies = {"e7e5", "d7d5"};
        post(verdict);
        EXPECT_EQ(trainingState, c.state);
        EXPECT_EQ(trainingNode, -1);
        EXPECT_EQ(trainingJobId, -1);
        EXPECT_EQ(trainingLoss, c.bestScore - c.userScore);
        // The reply is taken from the user's own line, the second entry, and not from the best
        // line, whose reply is e7e5.
        EXPECT_EQ(trainingReply, "d7d5");
        EXPECT_EQ(moveTree.size(), c.nodes);
        // One verdict does not end the exercise: the mode stays on after a correct move as well as
        // after a failed try.
        EXPECT_EQ(findBestMoveActive, 1);
    }
}

} // namespace
