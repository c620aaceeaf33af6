// Saving and loading the live game: every format's round trip through the real replay (engine
// worker and rules service), refused and hostile files, failures after the backup, the session
// reader's rules and crash safety of the save.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/session/game_clock.h"
#include "core/text_util.h"
#include "platform/files.h"
#include "platform/process_basics.h"
#include "records/game_files.h"
#include "records/pgn_record.h"
#include "records/record_import.h"
#include "records/session_file.h"
#include "tests/doubles/file_dialog_double.h"
#include "tests/support/live_game_harness.h"

namespace {
namespace fs = std::filesystem;

// What a load must bring back.
struct GameShape {
    GameKind kind = GameKind::Chess;
    GameMode mode = GameMode::Analysis;
    std::vector<std::pair<std::int32_t, std::string>> nodes; // parent, move id
    std::vector<std::array<std::int64_t, 2>> nodeClocks;
    std::vector<std::int32_t> evals;
    std::int32_t current = 0;
    std::array<std::int64_t, 2> clocks{};
    GameResult result = GameResult::Running;
    EndReason endReason = 0;
    std::int32_t aiSide = 1;
    std::uint8_t flipped = 0;
    std::string root;
    std::u16string label;

    bool operator==(const GameShape&) const = default;
};

void PrintTo(const GameShape& s, std::ostream* out)
{
    *out << "kind " << static_cast<int>(s.kind) << " mode " << static_cast<int>(s.mode) << " current " << s.current << " clocks "
         << s.clocks[0] << "/" << s.clocks[1] << " result " << static_cast<int>(s.result) << "/" << s.endReason << " ai "
         << s.aiSide << " flipped " << int{s.flipped} << " root '" << s.root << "' nodes";
    for (std::size_t i = 0; i < s.nodes.size(); ++i)
        *out << " " << s.nodes[i].first << ":" << s.nodes[i].second << "[" << s.nodeClocks[i + 1][0] << "/" << s.nodeClocks[i + 1][1]
             << "," << s.evals[i + 1] << "]";
}

GameShape shapeOfLiveGame()
{
    GameShape s;
    s.kind = gameKind;
    s.mode = gameMode;
    for (std::size_t i = 1; i < moveTree.size(); ++i) s.nodes.emplace_back(moveTree[i].parent, moveTree[i].move.id);
    for (const MoveNode& node : moveTree) {
        s.nodeClocks.push_back(node.clock);
        s.evals.push_back(node.eval);
    }
    s.current = currentNode;
    s.clocks = clockMs;
    s.result = livePosition.result;
    s.endReason = livePosition.endReason;
    s.aiSide = aiSide;
    s.flipped = boardFlipped;
    s.root = rootText;
    s.label = timeControlText;
    return s;
}

// The moves of the current line from the root.
std::vector<std::string> lineIds()
{
    std::vector<std::string> ids;
    const std::vector<std::int32_t> line = currentLineNodes();
    for (std::size_t i = 1; i < line.size(); ++i) ids.push_back(moveTree[static_cast<std::size_t>(line[i])].move.id);
    return ids;
}

class GameLoadTest : public LiveGameTest {
protected:
    void SetUp() override
    {
        LiveGameTest::SetUp();
        replayQueue.clear();
        loadBackup = LoadBackup{};
        clearPendingSession();
        loadFailureTime = noLoadFailureTime;
        fileDialogRequests.clear();
        fileDialogOpens = true;
    }

    void TearDown() override
    {
        replayQueue.clear();
        loadBackup = LoadBackup{};
        clearPendingSession();
        LiveGameTest::TearDown();
    }

    fs::path file(const std::string& name, const std::string& bytes)
    {
        const fs::path path = scratch / name;
        EXPECT_TRUE(writeFileAtomically(path, bytes, false));
        return path;
    }

    // The main window's answer to each engine message, until the load has ended either way.
    void finishLoad()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (loadBackup.held || pendingSession.pending || !replayQueue.empty()) {
            std::size_t posted = 0;
            {
                std::lock_guard<std::mutex> hold(postedMessagesLock);
                for (const auto& [window, message] : serviceCalls.postedMessages)
                    if (message == engineOutputMessage) ++posted;
            }
            if (posted > handledMessages) {
                ++handledMessages;
                drainEngineResults();
                advanceReplay();
                continue;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the load did not finish; " << replayQueue.size() << " entries left";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The file's load, from a fresh session with a game against the persona at the board; false
    // when the load was refused or failed.
    bool importIntoFreshSession(const fs::path& path)
    {
        resetSession();
        loadFailureTime = noLoadFailureTime;
        newGame(GameKind::Chess, GameMode::PlayPersona);
        awaitWorker();
        if (!importGameFile(path)) return false;
        finishLoad();
        return loadFailureTime == noLoadFailureTime;
    }

    // Plays the ids in the live game, each confirmed by the rules service.
    void playLine(const std::vector<std::string>& ids)
    {
        for (const std::string& id : ids) playAndServe(id);
    }
};

// A game of each kind with a variation, evaluations, running clocks and a custom label.
struct SavedGame {
    GameKind kind;
    std::string start;
    std::vector<std::string> line;
    std::vector<std::string> variation; // played from the node after the first move of line
};
const SavedGame savedGames[] = {
    {GameKind::Chess, "", {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"}, {"d7d6", "d2d4"}},
    {GameKind::Checkers, "", {"11-15", "23-19", "8-11", "22-17"}, {"24-20", "15-18"}},
    {GameKind::Shogi, "", {"c3c4", "g7g6", "b2h8+", "g9h8", "B@f5"}, {"c7c6", "h3h4"}},
    {GameKind::Chess, "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1", {"e8d7", "e2e4", "d7e6"}, {"e1d2", "d7e6"}},
};

TEST_F(GameLoadTest, SessionFilesBringBackTreeNodeClocksAndResult)
{
    startWorker();
    for (const SavedGame& g : savedGames) {
        SCOPED_TRACE(g.line.front());
        resetSession();
        timePreset = 5; // clocks that run in a TwoPlayers game
        if (g.start.empty()) {
            newGame(g.kind, GameMode::TwoPlayers);
            awaitWorker();
        } else {
            startFrom(g.kind, GameMode::TwoPlayers, g.start);
        }
        for (const std::string& id : g.line) {
            harnessNow += 1500;
            ASSERT_TRUE(play(id)) << id;
            awaitWorker();
        }
        const std::int32_t end = currentNode;
        goToNode(1, false); // Analysis from here on: a variation below the first move
        awaitWorker();
        for (const std::string& id : g.variation) {
            ASSERT_TRUE(play(id)) << id;
            awaitWorker();
        }
        moveTree[2].eval = -123;
        moveTree[2].evalDepth = 17;
        moveTree[2].analysed = 1;
        makeMainLine(end);
        goToNode(end, false);
        awaitWorker();
        timeControlText = u"5 + 3\tblitz";
        const GameShape before = shapeOfLiveGame();
        const fs::path path = scratch / "game.TSESSION";
        ASSERT_TRUE(saveGameToPath(path));

        newGame(GameKind::Chess, GameMode::PlayPersona); // something else at the board
        awaitWorker();
        ASSERT_TRUE(importGameFile(path));
        finishLoad();
        EXPECT_EQ(loadFailureTime, noLoadFailureTime);
        GameShape after = shapeOfLiveGame();
        EXPECT_EQ(after.label, u"5 + 3 blitz");
        after.label = before.label;
        EXPECT_EQ(after, before);
        EXPECT_EQ(moveTree[2].evalDepth, 17);
        // Written again, the loaded game gives the same file.
        EXPECT_EQ(readWholeFile(path), writeSession());
    }
}

TEST_F(GameLoadTest, RecordFilesBringBackTheLineAndTheResult)
{
    struct Case {
        GameKind kind;
        const char* name;
        std::vector<std::string> line;
        std::string start = {}; // empty: the standard start
        bool resign = false;    // the side to move resigns after the line
    };
    const std::string fourPieces = "1nsgkgsn1/9/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1";
    const std::string rookAndLance = "lnsgkgsn1/7b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1";
    const std::string inHand = "4k4/9/9/9/9/9/9/9/4K4[GGPPPpppp] w - - 0 1";
    const Case cases[] = {
        {GameKind::Chess, "mate.pgn", {"f2f3", "e7e5", "g2g4", "d8h4"}},
        {GameKind::Chess, "line.txt", {"e2e4", "c7c5", "g1f3", "d7d6", "d2d4", "c5d4", "f3d4", "g8f6", "e1e2"}},
        {GameKind::Chess, "resigned.pgn", {"e2e4", "e7e5"}, "", true},
        {GameKind::Chess, "resigned.txt", {"e8d7", "e2e4"}, "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1", true},
        {GameKind::Checkers, "game.pdn", {"11-15", "23-19", "8-11", "22-17", "15-18", "24-20"}},
        {GameKind::Checkers, "game.txt", {"10-14", "22-17", "14-18", "23x14", "9x18"}},
        {GameKind::Checkers, "resigned.pdn", {"11-15", "23-19"}, "", true},
        // Chess and checkers under a KIF or CSA name are PGN-style text, and reopen as such.
        {GameKind::Chess, "chess.kif", {"e2e4", "e7e5"}, "", true},
        {GameKind::Checkers, "checkers.csa", {"11-15", "23-19"}},
        {GameKind::Shogi, "game.pgn", {"c3c4", "g7g6", "b2h8+", "g9h8", "B@f5"}},
        {GameKind::Shogi, "game.kifu", {"c3c4", "g7g6", "b2h8+", "g9h8", "B@f5"}},
        {GameKind::Shogi, "game.kif", {"c3c4", "c7c6", "h3h4"}},
        // The horse moves on: CSA names its face again.
        {GameKind::Shogi, "game.csa", {"c3c4", "g7g6", "b2h8+", "a7a6", "h8g9"}},
        {GameKind::Shogi, "resigned.kifu", {"c3c4", "g7g6"}, "", true},
        {GameKind::Shogi, "resigned.csa", {"c3c4"}, "", true},
        {GameKind::Shogi, "resigned.txt", {"c3c4"}, "", true},
        {GameKind::Shogi, "handicap.kif", {"g7g6", "c3c4"}, fourPieces, true},
        {GameKind::Shogi, "handicap.csa", {"g7g6", "c3c4"}, rookAndLance},
        {GameKind::Shogi, "handicap.txt", {"g7g6", "c3c4"}, rookAndLance, true},
        {GameKind::Shogi, "hand.kifu", {"P@e5", "P@e6", "G@d2"}, inHand, true},
        {GameKind::Shogi, "hand.csa", {"P@e5", "P@e6", "G@d2"}, inHand},
    };
    startWorker();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetSession();
        if (c.start.empty()) {
            newGame(c.kind, GameMode::TwoPlayers);
            awaitWorker();
        } else {
            startFrom(c.kind, GameMode::TwoPlayers, c.start);
        }
        for (const std::string& id : c.line) {
            ASSERT_TRUE(play(id)) << id << " in " << livePosition.positionText << " " << (livePosition.legalMoves.empty() ? "" : livePosition.legalMoves[0].id);
            awaitWorker();
        }
        if (c.resign) {
            // As the game screen ends a game by hand: the side to move resigns.
            livePosition.result = livePosition.sideToMove == 0 ? GameResult::SecondWins : GameResult::FirstWins;
            livePosition.endReason = endResignation;
            manualEndReason = manualEndResign;
            moveTree[static_cast<std::size_t>(currentNode)].position = livePosition;
        }
        const GameResult result = livePosition.result;
        const std::string pgn = writePgn();
        const fs::path path = scratch / c.name;
        ASSERT_TRUE(saveGameToPath(path));

        newGame(GameKind::Chess, GameMode::PlayPersona);
        awaitWorker();
        ASSERT_TRUE(importGameFile(path));
        finishLoad();
        EXPECT_EQ(loadFailureTime, noLoadFailureTime);
        EXPECT_EQ(gameKind, c.kind);
        EXPECT_EQ(gameMode, GameMode::Analysis);
        EXPECT_EQ(rootText, c.start);
        EXPECT_EQ(lineIds(), c.line);
        EXPECT_EQ(currentNode, static_cast<std::int32_t>(c.line.size()));
        // A resignation is kept for the writers; the position itself stays open to analysis.
        EXPECT_EQ(livePosition.result, c.resign ? GameResult::Running : result);
        EXPECT_EQ(writePgn(), pgn);
    }
}

// The whole road of a long game: written as PGN, imported and replayed through the engine worker.
TEST_F(GameLoadTest, ALongImportedGameReplaysThroughTheWorker)
{
    std::mt19937 random(7);
    newGame(GameKind::Chess, GameMode::Analysis);
    std::vector<std::string> line;
    while (line.size() < 200 && livePosition.result == GameResult::Running) {
        const auto& moves = livePosition.legalMoves;
        const std::string id = moves[random() % moves.size()].id;
        playAndServe(id);
        line.push_back(id);
    }
    ASSERT_GE(line.size(), 100u);
    const fs::path path = scratch / "long.pgn";
    ASSERT_TRUE(saveGameToPath(path));

    resetSession();
    startWorker();
    newGame(GameKind::Shogi, GameMode::PlayPersona);
    awaitWorker();
    ASSERT_TRUE(importGameFile(path));
    finishLoad();
    EXPECT_EQ(loadFailureTime, noLoadFailureTime);
    EXPECT_EQ(gameKind, GameKind::Chess);
    EXPECT_EQ(lineIds(), line);
}

// Files other programs wrote: only the main line loads.
TEST_F(GameLoadTest, ForeignRecordsLoadTheirMainLine)
{
    struct Case {
        const char* name;
        std::string text;
        GameKind kind;
        std::vector<std::string> line;
    };
    const Case cases[] = {
        {"site.pgn",
         "\xEF\xBB\xBF[Event \"Rated blitz\"]\n[Site \"https://example.org/x\"]\n[White \"a\"]\n[Black \"b\"]\n"
         "[Result \"1-0\"]\n\n1. e4 {[%clk 0:03:00]} 1... e5 {[%clk 0:02:59]} 2. Nf3 $1 (2. f4 exf4 (2... d5) 3. Nf3) "
         "2... Nc6?! ; a line comment ( e6\n3. Bb5 a6!? 1-0 4. Ba4\n",
         GameKind::Chess,
         {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6"}},
        {"checks.pgn", "1.e4 e5 2.Qh5 Nc6 3.Bc4 Nf6 4.Qxf7 *", GameKind::Chess,
         {"e2e4", "e7e5", "d1h5", "b8c6", "f1c4", "g8f6", "h5f7"}},
        {"fen.pgn", "[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\"]\n\n1... Kd7 2. e4+ *", GameKind::Chess,
         {"e8d7", "e2e4"}},
        {"draughts.pdn", "[Event \"club\"]\n[GameType \"21\"]\n1. 11-15 23-19 2. 8-11 22-17 3. 15-18 24-20 1-1\n",
         GameKind::Checkers, {"11-15", "23-19", "8-11", "22-17", "15-18", "24-20"}},
        {"notags.pdn", "1. 10-14 22-17 2. 14-18 23x14 3. 9x18 *", GameKind::Checkers,
         {"10-14", "22-17", "14-18", "23x14", "9x18"}},
        {"shogi.txt", "[Game \"Shogi\"]\n[GameType \"21\"]\n\nc3c4 g7g6 b2h8+ g9h8\n", GameKind::Shogi,
         {"c3c4", "g7g6", "b2h8+", "g9h8"}},
        // Several games: the first one whole, its start included.
        {"two.pgn",
         "[Event \"a\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n\n1. e4 Kd7 1-0\n\n"
         "[Event \"b\"]\n[SetUp \"1\"]\n[FEN \"3k4/8/8/8/8/8/3P4/3K4 w - - 0 1\"]\n\n1. d4 *\n",
         GameKind::Chess, {"e2e4", "e8d7"}},
        {"two.pdn", "[GameType \"21\"]\n1. 11-15 23-19 2-0\n\n[GameType \"21\"]\n[FEN \"W:W18:B14\"]\n1... 18x9 *\n",
         GameKind::Checkers, {"11-15", "23-19"}},
        // A study export: a bracket and escaped quotes in tag values, an escape line, castling
        // rights the board cannot have, and a move number of 0.
        {"study.pgn",
         "[Event \"Study: \\\"Rook ] ending\\\"\"]\n[Annotator \"https://example.org/x]\"]\n"
         "[FEN \"4k3/8/8/8/8/8/4P3/R3K3 w KQkq - 0 0\"]\n%exported 1. d4\n\n1. e4 Kd7 2. Ra7+ *\n",
         GameKind::Chess, {"e2e4", "e8d7", "a1a7"}},
        // Moves as exporters write them.
        {"loose.pgn", "1. e2-e4 e7-e5 2. Ng1f3 Nb8c6 3. Bf1c4 Ng8f6 4. 0-0 Bf8c5 5. d4 Bxd4 6. Nxd4 Nxd4 *",
         GameKind::Chess, {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "e1g1", "f8c5", "d2d4", "c5d4", "f3d4", "c6d4"}},
        {"promotion.pgn", "[FEN \"3r3k/4P3/8/8/8/8/8/K7 w - - 0 1\"]\n\n1. e7xd8Q+ Kg7 2. Qd4+ Kg8 \xC2\xBD-\xC2\xBD",
         GameKind::Chess, {"e7d8q", "h8g7", "d8d4", "g7g8"}},
        {"kings.pdn", "[GameType \"21\"]\n[FEN \"W:WK4,28:BK11,19.\"]\n\n1. 28-24 *\n", GameKind::Checkers, {"28-24"}},
        // The program's own shogi text from a start position, the standard one written out too.
        {"hand.txt", "[Game \"Shogi\"]\n[Event \"Tovrin\"]\n[FEN \"4k4/9/9/9/9/9/9/9/4K4[P] w - - 0 1\"]\n\nP@e5 \n",
         GameKind::Shogi, {"P@e5"}},
        {"start.pgn",
         "[Game \"Shogi\"]\n[Event \"Tovrin\"]\n"
         "[FEN \"lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w - - 0 1\"]\n\nc3c4 g7g6 \n",
         GameKind::Shogi, {"c3c4", "g7g6"}},
        // A promoted piece that moves again: CSA names its face, UM both times.
        {"horse.csa", "V2.2\nPI\n+\n+7776FU\n-3334FU\n+8833UM\n-5162OU\n+3344UM\n", GameKind::Shogi,
         {"c3c4", "g7g6", "b2g7+", "e9d8", "g7f6"}},
        // A handicap whose name holds a shorter one's, and a handicap written as CSA removals.
        {"right-lance.kifu", "手合割：右香落ち\n手数----指手---------消費時間--\n1 １二香(11)\n2 ７六歩(77)\n", GameKind::Shogi,
         {"i9i8", "c3c4"}},
        {"two-pieces.csa", "V2.2\nPI82HI22KA\n-\n-3334FU\n+7776FU\n", GameKind::Shogi, {"g7g6", "c3c4"}},
    };
    startWorker();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(importIntoFreshSession(file(c.name, c.text)));
        EXPECT_EQ(gameKind, c.kind);
        EXPECT_EQ(lineIds(), c.line);
    }
}

// A result the file states that the board does not show is kept: every save of the game carries
// it, the session file too, and the imported game can still be stepped through and analysed.
TEST_F(GameLoadTest, AStatedResultIsKeptByEverySave)
{
    struct Saved {
        const char* name;
        std::string holds;
    };
    struct Case {
        const char* name;
        std::string text;
        std::vector<Saved> saves;
    };
    const Case cases[] = {
        {"resigned.pgn", "[Event \"x\"]\n[Result \"0-1\"]\n\n1. e4 e5 0-1\n",
         {{"again.pgn", "[Result \"0-1\"]\n\n1. e4 e5 0-1\n"}, {"again.html", "<th>Result<td>Black wins</tr>"}}},
        {"draughts.pdn", "[GameType \"21\"]\n1. 11-15 23-19 0-2\n", {{"again.pdn", "[Result \"0-2\"]\n\n1. 11-15 23-19 0-2\n"}}},
        {"resigned.kifu",
         "手合割：平手\n手数----指手---------消費時間--\n1 ７六歩(77)\n2 ３四歩(33)\n3 投了\nまで2手で後手の勝ち\n",
         {{"again.kifu", "   2 ３四歩(33)\n   3 投了\nまで2手で後手の勝ち\n"},
          {"again.csa", "-3334FU\n%TORYO\n"},
          {"again.txt", "[Result \"0-1\"]"},
          {"again.html", "<th>Result<td>Gote wins \u00B7 Resign</tr>"}}},
        {"flag.csa", "V2.2\nPI\n+\n+7776FU\n%TIME_UP\n",
         {{"again.csa", "+7776FU\n%TIME_UP\n"}, {"again.kifu", "   2 切れ負け\nまで1手で先手の勝ち\n"}}},
    };
    startWorker();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(importIntoFreshSession(file(c.name, c.text)));
        const std::int32_t last = currentNode;
        // The position stays open: it can be analysed, and a step back and forth keeps the result.
        EXPECT_EQ(livePosition.result, GameResult::Running);
        EXPECT_FALSE(livePosition.legalMoves.empty());
        goToNode(moveTree[static_cast<std::size_t>(last)].parent, false);
        awaitWorker();
        goToNode(last, false);
        awaitWorker();
        // Through a session file and back.
        ASSERT_TRUE(saveGameToPath(scratch / "again.tsession"));
        newGame(GameKind::Chess, GameMode::PlayPersona);
        awaitWorker();
        ASSERT_TRUE(importGameFile(scratch / "again.tsession"));
        finishLoad();
        ASSERT_EQ(loadFailureTime, noLoadFailureTime);
        for (const Saved& saved : c.saves) {
            ASSERT_TRUE(saveGameToPath(scratch / saved.name)) << saved.name;
            const std::string text = readWholeFile(scratch / saved.name);
            EXPECT_NE(text.find(saved.holds), std::string::npos) << saved.name << ":\n" << text;
        }
    }
}

// A checkers multi-jump written in full or by its first and last squares.
TEST_F(GameLoadTest, CheckersJumpsMatchInFullOrShort)
{
    gameKind = GameKind::Checkers;
    LegalMove jump;
    jump.id = jump.notation = "9x18x27";
    LegalMove single;
    single.id = single.notation = "9x18";
    EXPECT_TRUE(legalMoveMatches(jump, "9x18x27"));
    EXPECT_TRUE(legalMoveMatches(jump, "9x27"));
    EXPECT_FALSE(legalMoveMatches(jump, "9x18"));
    EXPECT_FALSE(legalMoveMatches(jump, "19x27"));
    EXPECT_TRUE(legalMoveMatches(single, "9x18"));
    EXPECT_FALSE(legalMoveMatches(single, "9x1"));

    gameKind = GameKind::Chess;
    LegalMove knight;
    knight.id = "g1f3";
    knight.notation = "Nf3+";
    for (const char* text : {"Nf3", "Nf3+", "Nf3#", "g1f3"}) EXPECT_TRUE(legalMoveMatches(knight, text)) << text;
    for (const char* text : {"", "Nf", "f3", "9x27"}) EXPECT_FALSE(legalMoveMatches(knight, text)) << text;
}

// A refused file changes nothing and shows the toast; a failure after the backup restores the
// game exactly, toast included.
TEST_F(GameLoadTest, RefusedAndHostileFilesLeaveTheGameAsItWas)
{
    struct Case {
        const char* name;
        std::string text;
        bool started; // importGameFile's answer: the load began (and failed later)
    };
    const std::string session = "tovrin-session 1\ngame\t0\t2\t1\t0\nclock\t0\t0\t0\t0\t0\t0\t0\nlabel\t\nroot\t\nend\t0\t0\n"
                                "cur\t0\nn\t-1\t-\t0\t0\t0\t0\t0\t-1\n";
    // A result the position does not show, recorded for an analysis: refused after the replay.
    std::string unshownEnd = session;
    unshownEnd.replace(unshownEnd.find("end\t0\t0"), 7, "end\t1\t105");
    const Case cases[] = {
        {"empty.pgn", "", false},
        {"blank.pgn", "\r\n\n \t\n", false},
        {"too-big.pgn", std::string(maxGameFileBytes + 1, 'e'), false},
        {"tags-only.pgn", "[Event \"x\"]\n[Site \"y\"]\n", false},
        {"open-tag.pgn", "[Event \"x", false},
        {"cut.tsession", session.substr(0, session.size() / 2), false},
        {"nul.tsession", session + std::string(1, '\0'), false},
        {"wrong-key.txt", session + "note\tx\n", false},
        {"bad.kif", "手合割：平手\n手数----指手---------消費時間--\n   1 ７六歩(99)\n", true},
        {"bad.csa", "V2.2\nPI\n+\n+9999FU\n", true},
        {"illegal-third.pgn", "1. e4 e5 2. Ke3 Nc6 *", true},
        {"bad-fen.pgn", "[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n\n1. e4 *", true},
        {"binary.pgn", std::string("\x00\xFF\x01[\x7F(", 6), true},
        {"after-mate.pgn", "1. f3 e5 2. g4 Qh4# 3. a3 *", true},
        {"ambiguous.pgn", "[FEN \"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1\"]\n\n1. Nd2 *", true},
        {"unknown-handicap.kifu", "手合割：角香落ち\n1 ３四歩(33)\n", false},
        {"unshown-end.tsession", unshownEnd + "n\t0\te2e4\t0\t0\t0\t0\t0\t-1\n", true},
    };
    startWorker();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetSession();
        timePreset = 7;
        newGame(GameKind::Shogi, GameMode::TwoPlayers);
        awaitWorker();
        for (const std::string id : {"c3c4", "g7g6"}) {
            harnessNow += 2000;
            ASSERT_TRUE(play(id));
            awaitWorker();
        }
        boardFlipped = 1;
        harnessNow += 900;
        updateClock(); // the time up to the load counts; the load itself takes none
        const GameShape before = shapeOfLiveGame();
        const std::int64_t clock = clockMs[0];

        EXPECT_EQ(importGameFile(file(c.name, c.text)), c.started);
        if (!c.started) showLoadFailureToast(); // as the callers do
        finishLoad();
        EXPECT_NE(loadFailureTime, noLoadFailureTime);
        EXPECT_FALSE(loadBackupHeld());
        EXPECT_FALSE(sessionLoadPending());
        EXPECT_EQ(shapeOfLiveGame(), before);
        EXPECT_EQ(gameMode, GameMode::TwoPlayers);
        EXPECT_LE(clockMs[0], clock);
        EXPECT_EQ(engineError, 0);
        loadFailureTime = noLoadFailureTime;
    }
}

// A fullmove number of 0 read from a file is written out as 1, the first a FEN can have.
TEST_F(GameLoadTest, AFenIsWrittenWithALegalMoveNumber)
{
    startWorker();
    newGame(GameKind::Chess, GameMode::TwoPlayers);
    awaitWorker();
    ASSERT_TRUE(importGameFile(file("zero.pgn", "[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 0\"]\n\n1. e4 *\n")));
    finishLoad();
    EXPECT_EQ(lineIds(), std::vector<std::string>{"e2e4"});
    ASSERT_TRUE(saveGameToPath(scratch / "again.pgn"));
    EXPECT_NE(readWholeFile(scratch / "again.pgn").find("[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]"), std::string::npos)
        << readWholeFile(scratch / "again.pgn");
}

TEST_F(GameLoadTest, AFileOfExactlyTheLimitIsRead)
{
    std::string text = "1. e4 e5 *";
    text += std::string(maxGameFileBytes - text.size(), ' ');
    startWorker();
    newGame(GameKind::Chess, GameMode::TwoPlayers);
    awaitWorker();
    ASSERT_TRUE(importGameFile(file("limit.pgn", text)));
    finishLoad();
    EXPECT_EQ(lineIds(), (std::vector<std::string>{"e2e4", "e7e5"}));
}

TEST_F(GameLoadTest, NothingLoadsWhileALoadOrALinkGameIsOn)
{
    const fs::path path = file("a.pgn", "1. e4 *");
    matchSeats[seatLinkGame] = 3;
    EXPECT_FALSE(importGameFile(path));
    matchSeats[seatLinkGame] = -1;
    pendingSession.pending = true;
    EXPECT_FALSE(importGameFile(path));
    EXPECT_FALSE(readSession(std::string(sessionHeader) + "\n"));
    clearPendingSession();
    loadBackup.held = true;
    EXPECT_FALSE(importGameFile(path));
    EXPECT_FALSE(saveGameToPath(scratch / "a.tsession"));
    loadBackup.held = false;
    engineBusy = 1;
    EXPECT_FALSE(saveGameToPath(scratch / "a.tsession"));
    engineBusy = 0;
    EXPECT_TRUE(saveGameToPath(scratch / "a.tsession"));
    EXPECT_EQ(serviceCalls.sounds, std::vector<SoundId>{});
}

TEST_F(GameLoadTest, PgnTextOfEachKind)
{
    struct Case {
        GameKind kind;
        std::string start;
        std::vector<std::string> line;
        std::string text;
    };
    const Case cases[] = {
        {GameKind::Chess, "", {"e2e4", "e7e5", "g1f3"},
         "[Event \"Tovrin\"]\n[Site \"Local\"]\n[Result \"*\"]\n\n1. e4 e5 2. Nf3 *\n"},
        {GameKind::Chess, "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1", {"e8d7", "e2e4"},
         "[Event \"Tovrin\"]\n[Site \"Local\"]\n[Result \"*\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\"]\n\n"
         "1... Kd7 2. e4 *\n"},
        {GameKind::Chess, "", {"f2f3", "e7e5", "g2g4", "d8h4"},
         "[Event \"Tovrin\"]\n[Site \"Local\"]\n[Result \"0-1\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n"},
        {GameKind::Checkers, "", {"11-15", "23-19"}, "[Event \"Tovrin\"]\n[GameType \"21\"]\n[Result \"*\"]\n\n1. 11-15 23-19 *\n"},
        {GameKind::Checkers, "W:W15:B11", {"15x8"}, "[Event \"Tovrin\"]\n[GameType \"21\"]\n[Result \"0-2\"]\n[FEN \"W:W15:B11\"]\n\n1... 15x8 0-2\n"},
        {GameKind::Shogi, "", {"c3c4", "g7g6"}, "[Game \"Shogi\"]\n[Event \"Tovrin\"]\n\nc3c4 g7g6 \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        resetSession();
        if (c.start.empty()) {
            newGame(c.kind, GameMode::Analysis);
        } else {
            startFrom(c.kind, GameMode::Analysis, c.start);
        }
        for (const std::string& id : c.line) playAndServe(id);
        EXPECT_EQ(writePgn(), c.text);
    }
}

TEST_F(GameLoadTest, PgnLinesBreakAfterEveryTwelfthMoveAndFollowTheCurrentVariation)
{
    newGame(GameKind::Chess, GameMode::Analysis);
    const std::vector<std::string> shuffle = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int i = 0; i < 25; ++i) playAndServe(shuffle[static_cast<std::size_t>(i % 4)]);
    const std::string text = writePgn();
    const std::string movetext = text.substr(text.find("\n\n") + 2);
    EXPECT_EQ(std::count(movetext.begin(), movetext.end(), '\n'), 3);
    EXPECT_TRUE(movetext.starts_with("1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 5. Nf3 Nf6 6. Ng1 Ng8 \n7. Nf3 ")) << movetext;

    // From inside a variation: its moves from the root, continued along the preferred children.
    goToNode(2, false);
    servePosition();
    playAndServe("b1c3");
    playAndServe("b8c6");
    goToNode(moveTree[static_cast<std::size_t>(currentNode)].parent, false);
    servePosition();
    const std::string variation = writePgn();
    EXPECT_NE(variation.find("\n\n1. Nf3 Nf6 2. Nc3 Nc6 *\n"), std::string::npos) << variation;
}

// After a mate the review (or a click on the graph) leaves the board on an earlier node; the line
// saved still ends in the mate, and so does its result.
TEST_F(GameLoadTest, AMatedLineKeepsItsResultWhicheverNodeIsShown)
{
    struct Case {
        GameKind kind;
        std::string start;
        std::vector<std::string> line;
        std::string result;
    };
    const Case cases[] = {
        {GameKind::Chess, "", {"f2f3", "e7e5", "g2g4", "d8h4"}, "0-1"},
        {GameKind::Checkers, "W:W15:B11", {"15x8"}, "0-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        resetSession();
        startFrom(c.kind, GameMode::TwoPlayers, c.start);
        for (const std::string& id : c.line) playAndServe(id);
        ASSERT_NE(livePosition.result, GameResult::Running);
        for (const std::int32_t shown : {moveTree[static_cast<std::size_t>(currentNode)].parent, 0}) {
            goToNode(shown, false);
            servePosition();
            const std::string text = writePgn();
            EXPECT_NE(text.find("[Result \"" + c.result + "\"]"), std::string::npos) << shown << "\n" << text;
            EXPECT_TRUE(text.ends_with(" " + c.result + "\n")) << shown << "\n" << text;
        }
    }
}

TEST_F(GameLoadTest, SavesByExtension)
{
    newGame(GameKind::Shogi, GameMode::Analysis);
    playAndServe("c3c4");
    struct Case {
        const char* name;
        std::string head;
    };
    const Case cases[] = {{"g.csa", "V2.2\n"}, {"g.kifu", "\xEF\xBB\xBF"}, {"g.pgn", "[Game \"Shogi\"]"}, {"g.txt", "[Game \"Shogi\"]"},
                          {"g.tsession", "tovrin-session 1\n"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(saveGameToPath(scratch / c.name)) << c.name;
        EXPECT_TRUE(readWholeFile(scratch / c.name).starts_with(c.head)) << c.name;
    }
    newGame(GameKind::Chess, GameMode::Analysis);
    ASSERT_TRUE(saveGameToPath(scratch / "chess.kif"));
    EXPECT_TRUE(readWholeFile(scratch / "chess.kif").starts_with("[Event \"Tovrin\"]"));
    for (const char* name : {"ab.HTM", "r.html", "xy.htm"}) EXPECT_TRUE(isHtmlPath(name)) << name;
    for (const char* name : {".htm", "r.htm", "r.xhtml5", "rhtml"}) EXPECT_FALSE(isHtmlPath(name)) << name;
    for (const char* name : {"a.tsession", "/x/G.TSession"}) EXPECT_TRUE(isSessionPath(name)) << name;
    for (const char* name : {".tsession", "a.tsession.txt"}) EXPECT_FALSE(isSessionPath(name)) << name;

    // A write that cannot be made (another writer holds the file) leaves the old file.
    const fs::path kept = file("kept.pgn", "old");
    platform::FileLease lease;
    ASSERT_TRUE(platform::takeLease(kept.string() + ".tovrin-lease", lease));
    EXPECT_FALSE(saveGameToPath(kept));
    platform::releaseLease(lease);
    EXPECT_EQ(readWholeFile(kept), "old");
}

TEST_F(GameLoadTest, TheChooserOpensAndSavesOrImportsWhatWasChosen)
{
    newGame(GameKind::Checkers, GameMode::Analysis);
    runSaveGameCommand();
    runOpenGameCommand(); // one chooser at a time
    ASSERT_EQ(fileDialogRequests.size(), 1u);
    const platform::FileDialogRequest& save = fileDialogRequests[0];
    EXPECT_TRUE(save.save);
    EXPECT_EQ(save.defaultExtension, "pdn");
    ASSERT_EQ(save.filters.size(), 5u);
    EXPECT_EQ(save.filters[0].patterns, (std::vector<std::string>{"*.pgn", "*.pdn", "*.txt"}));
    EXPECT_EQ(save.filters[3].label, "Printable game record (HTML)");

    fileDialogClosed({}); // cancelled: nothing at all
    EXPECT_TRUE(serviceCalls.sounds.empty());
    runSaveGameCommand();
    fileDialogClosed(scratch / "c.pdn");
    EXPECT_EQ(serviceCalls.sounds, std::vector<SoundId>{soundPromotion});
    EXPECT_TRUE(readWholeFile(scratch / "c.pdn").starts_with("[Event \"Tovrin\"]\n[GameType \"21\"]"));
    runSaveGameCommand();
    fileDialogClosed(scratch / "no-such-folder" / "c.pdn");
    EXPECT_EQ(serviceCalls.sounds, (std::vector<SoundId>{soundPromotion, soundError}));

    gameKind = GameKind::Shogi;
    runOpenGameCommand();
    ASSERT_EQ(fileDialogRequests.size(), 4u);
    const platform::FileDialogRequest& open = fileDialogRequests[3];
    EXPECT_FALSE(open.save);
    EXPECT_EQ(open.defaultExtension, "kifu");
    EXPECT_EQ(open.filters.size(), 6u); // no printable record to open
    fileDialogClosed(scratch / "missing.kifu");
    EXPECT_NE(loadFailureTime, noLoadFailureTime);

    // The chooser's thread hands its choice over through the window message.
    runSaveGameCommand();
    std::thread([&] { fileDialogFinished({scratch / "late.pdn"}); }).join();
    EXPECT_FALSE(fs::exists(scratch / "late.pdn"));
    onFileDialogMessage();
    EXPECT_TRUE(fs::exists(scratch / "late.pdn"));
}

// A chooser that cannot start, or breaks down, fails the save or the open as a failed write or
// load does: the error sound, the load-failure toast; nothing else changes.
TEST_F(GameLoadTest, AChooserThatFailsTellsTheUser)
{
    newGame(GameKind::Chess, GameMode::Analysis);
    playAndServe("e2e4");
    const std::string before = writePgn();
    for (const bool starts : {false, true}) {
        SCOPED_TRACE(starts ? "broke down" : "could not start");
        serviceCalls.sounds.clear();
        loadFailureTime = noLoadFailureTime;
        fileDialogOpens = starts;
        runSaveGameCommand();
        if (starts) {
            EXPECT_TRUE(fileChooserOpen());
            std::thread([] { fileDialogFinished({{}, true}); }).join();
            onFileDialogMessage();
        }
        EXPECT_FALSE(fileChooserOpen());
        EXPECT_EQ(serviceCalls.sounds, std::vector<SoundId>{soundError});
        EXPECT_EQ(loadFailureTime, noLoadFailureTime);

        runOpenGameCommand();
        if (starts) {
            std::thread([] { fileDialogFinished({{}, true}); }).join();
            onFileDialogMessage();
        }
        EXPECT_FALSE(fileChooserOpen());
        EXPECT_NE(loadFailureTime, noLoadFailureTime);
        EXPECT_EQ(writePgn(), before);
        EXPECT_EQ(gameKind, GameKind::Chess);
    }
    fileDialogOpens = true;
}

// A session of one chess line: the game line's mode and persona side, the clock line, the end line.
std::string lineSession(const std::string& game, const std::string& clock, const std::string& end,
                        const std::vector<std::string>& line, std::size_t current)
{
    std::string text = "tovrin-session 1\n" + game + "\n" + clock + "\nlabel\t\nroot\t\n" + end + "\ncur\t" +
                       std::to_string(current) + "\nn\t-1\t-\t0\t0\t0\t0\t0\t" + (line.empty() ? "-1" : "1") + "\n";
    for (std::size_t i = 1; i <= line.size(); ++i)
        text += "n\t" + std::to_string(i - 1) + "\t" + line[i - 1] + "\t0\t0\t0\t0\t0\t" +
                (i < line.size() ? std::to_string(i + 1) : "-1") + "\n";
    return text;
}

// An end the position does not show must be one a person, the clock or the host could have made.
TEST_F(GameLoadTest, RecordedEndsMustBeJustified)
{
    const std::vector<std::string> shuffle = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"};
    const std::vector<std::string> once(shuffle.begin(), shuffle.begin() + 4);
    const std::string twoPlayers = "game\t0\t1\t1\t0";
    const std::string noClock = "clock\t0\t0\t0\t0\t0\t0\t0";
    struct Case {
        const char* what;
        std::string text;
        bool loads;
        GameResult result;
        EndReason reason;
    };
    const Case cases[] = {
        {"a threefold claim", lineSession(twoPlayers, noClock, "end\t3\t100", shuffle, 8), true, GameResult::Draw, 100},
        {"a threefold claim after two", lineSession(twoPlayers, noClock, "end\t3\t100", once, 4), false, {}, 0},
        {"a fifty-move claim", lineSession(twoPlayers, noClock, "end\t3\t101", shuffle, 8), false, {}, 0},
        {"a flag fall", lineSession(twoPlayers, "clock\t1\t60000\t0\t0\t0\t1\t0", "end\t1\t0", {"e2e4"}, 1), true,
         GameResult::FirstWins, 0},
        {"a flag fall with time left", lineSession(twoPlayers, "clock\t1\t60000\t5000\t0\t0\t1\t0", "end\t1\t0", {"e2e4"}, 1),
         false, {}, 0},
        {"the user resigning", lineSession("game\t0\t0\t1\t0", "clock\t0\t0\t0\t0\t0\t0\t8", "end\t2\t106", {"e2e4"}, 1),
         true, GameResult::SecondWins, 106},
        {"the persona resigning", lineSession("game\t0\t0\t1\t0", "clock\t0\t0\t0\t0\t0\t0\t8", "end\t1\t106", {"e2e4"}, 1),
         false, {}, 0},
        {"an agreed draw", lineSession(twoPlayers, "clock\t0\t0\t0\t0\t0\t0\t9", "end\t3\t0", {"e2e4"}, 1), true,
         GameResult::Draw, 0},
        {"a game the host aborted", lineSession(twoPlayers, noClock, "end\t3\t110", {"e2e4"}, 1), true, GameResult::Draw, 110},
        // Only a Link host aborts a game, and only between two people, as a draw.
        {"an aborted game won against the persona", lineSession("game\t0\t0\t1\t0", noClock, "end\t2\t110", {"e2e4"}, 1),
         false, {}, 0},
        {"an aborted game drawn against the persona", lineSession("game\t0\t0\t1\t0", noClock, "end\t3\t110", {"e2e4"}, 1),
         false, {}, 0},
        {"an aborted game won between two people", lineSession(twoPlayers, noClock, "end\t1\t110", {"e2e4"}, 1), false, {}, 0},
        {"a perpetual check in chess", lineSession(twoPlayers, noClock, "end\t1\t105", {"e2e4"}, 1), false, {}, 0},
        {"moves after the current node", lineSession(twoPlayers, noClock, "end\t0\t0", {"e2e4", "e7e5"}, 1), false, {}, 0},
        {"moves after it in analysis", lineSession("game\t0\t2\t1\t0", noClock, "end\t0\t0", {"e2e4", "e7e5"}, 1), true,
         GameResult::Running, 0},
        // In analysis a record's result waits at the end of the line; the position stays open.
        {"a record's resignation in analysis", lineSession("game\t0\t2\t1\t0", noClock, "end\t1\t106", {"e2e4", "e7e5"}, 1),
         true, GameResult::Running, 0},
        {"a record's bare result in analysis", lineSession("game\t0\t2\t1\t0", noClock, "end\t3\t0", {"e2e4"}, 1), true,
         GameResult::Running, 0},
        {"a record's agreed draw", lineSession("game\t0\t2\t1\t0", noClock, "end\t3\t107", {"e2e4"}, 1), true,
         GameResult::Running, 0},
        {"a claim no record makes, in analysis", lineSession("game\t0\t2\t1\t0", noClock, "end\t3\t100", {"e2e4"}, 1), false,
         {}, 0},
        {"a time forfeit drawn in analysis", lineSession("game\t0\t2\t1\t0", noClock, "end\t3\t108", {"e2e4"}, 1), false,
         {}, 0},
        {"a mate", lineSession(twoPlayers, noClock, "end\t2\t0", {"f2f3", "e7e5", "g2g4", "d8h4"}, 4), true,
         GameResult::SecondWins, 0},
        {"a mate with the wrong winner", lineSession(twoPlayers, noClock, "end\t1\t0", {"f2f3", "e7e5", "g2g4", "d8h4"}, 4),
         false, {}, 0},
    };
    startWorker();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetSession();
        loadFailureTime = noLoadFailureTime;
        newGame(GameKind::Checkers, GameMode::PlayPersona);
        awaitWorker();
        ASSERT_TRUE(importGameFile(file("end.tsession", c.text)));
        finishLoad();
        EXPECT_EQ(loadFailureTime == noLoadFailureTime, c.loads);
        EXPECT_EQ(gameKind, c.loads ? GameKind::Chess : GameKind::Checkers);
        if (!c.loads) continue;
        EXPECT_EQ(livePosition.result, c.result);
        EXPECT_EQ(livePosition.endReason, c.reason);
        if (c.result != GameResult::Running) {
            EXPECT_EQ(lastClockTick, 0); // an ended game's clock stands still
        }
    }
}

// A save killed at any moment leaves the old file or the new one, whole.
TEST_F(GameLoadTest, ASaveKilledMidwayLeavesOneWholeFile)
{
    newGame(GameKind::Chess, GameMode::Analysis);
    std::mt19937 random(3);
    for (int i = 0; i < 120; ++i) playAndServe(livePosition.legalMoves[random() % livePosition.legalMoves.size()].id);
    // A big file, so a kill often lands inside the write.
    for (MoveNode& node : moveTree) node.evalDepth = 999;
    const fs::path target = scratch / "big.tsession";
    const std::string old = "tovrin-session 1\nold\n";
    ASSERT_TRUE(writeFileAtomically(target, old, false));
    const std::string fresh = writeSession();
    const auto saving = [&] {
        for (const auto& entry : fs::directory_iterator(scratch.path))
            if (entry.path().filename().string().starts_with("big.tsession.tovrin-tmp-")) return true;
        return false;
    };
    const auto waitFor = [](const auto& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
        }
        return true;
    };
    for (int round = 0; round < 40; ++round) {
        ASSERT_TRUE(writeFileAtomically(target, old, false));
        const int pid = platform::forkAndRun([&] {
            for (;;) saveGameToPath(target);
        });
        ASSERT_GT(pid, 0);
        // Killed while a save is writing: the first one, or one after a save has been completed.
        if (round % 2 == 1) {
            ASSERT_TRUE(waitFor([&] { return readWholeFile(target) == fresh; }));
        }
        ASSERT_TRUE(waitFor(saving));
        platform::killAndReap(pid);
        const std::string content = readWholeFile(target);
        EXPECT_TRUE(content == old || content == fresh) << "round " << round << ": " << content.size() << " bytes";
        // What the dead writer left beside the target goes, so the next round sees its own save.
        for (const auto& entry : fs::directory_iterator(scratch.path)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("big.tsession.")) fs::remove(entry.path());
        }
    }
    EXPECT_TRUE(readSessionText(fresh, pendingSession));
    clearPendingSession();
}

} // namespace
