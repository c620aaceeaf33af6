// Fairy keeps the game of the last position command, goes back to the longest beginning a new
// command shares with it and plays only the moves after that.
// Whatever the order of commands, every answer must equal that of a fresh session told only the
// last command.
#include "variant_engine/fairy_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Step {
    std::string line;
    bool truncated = false;
};

std::string answer(FairySession& session, const Step& step)
{
    std::string replies;
    handleFairyCommand(session, step.line, step.truncated, replies);
    replies.clear();
    handleFairyCommand(session, "state", false, replies);
    return replies;
}

struct Fresh {
    std::string state;
    std::string positionCommand; // what the playing engine would be sent
};

// What a session that has seen nothing but the variant and this one command gives.
Fresh freshAnswer(const std::string& variantLine, const Step& step)
{
    FairySession session = newFairySession([](std::string_view) {});
    std::string ignored;
    if (!variantLine.empty()) handleFairyCommand(session, variantLine, false, ignored);
    Fresh fresh{answer(session, step), session.positionCommand};
    endFairySession(session);
    return fresh;
}

struct Conversation {
    const char* name;
    std::string variantLine;
    std::vector<Step> steps;
};

const std::string chessVariant = "setoption name UCI_Variant value chess";
const std::string shogiVariant = "setoption name UCI_Variant value shogi";

std::vector<Conversation> conversations()
{
    return {
        {"a game move by move, then a takeback and another line", chessVariant,
         {{"position startpos"},
          {"position startpos moves e2e4"},
          {"position startpos moves e2e4 e7e5"},
          {"position startpos moves e2e4 e7e5 g1f3"},
          {"position startpos moves e2e4 e7e5 g1f3"},
          {"position startpos moves e2e4 e7e5"},
          {"position startpos moves e2e4 c7c5 g1f3"}}},
        {"repetitions counted across commands", chessVariant,
         {{"position startpos moves g1f3 g8f6"},
          {"position startpos moves g1f3 g8f6 f3g1 f6g8"},
          {"position startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1"}}},
        {"an illegal move breaks the position, and the same game is set up again after it", chessVariant,
         {{"position startpos moves e2e4 e7e5"},
          {"position startpos moves e2e4 e7e5 e1e3"},
          {"position startpos moves e2e4 e7e5 g1f3"},
          {"position startpos moves e2e4 e7e5 g1f3 b8c6"}}},
        {"a cut-off command breaks the position until the next whole one", chessVariant,
         {{"position startpos moves d2d4"},
          {"position startpos moves d2d4 d7d5", true},
          {"position startpos moves d2d4 d7d5"}}},
        {"the same moves from another start", chessVariant,
         {{"position startpos moves e2e4"},
          {"position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1 moves e7e5"},
          {"position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1 moves e7e5 g1f3"},
          {"position startpos moves e2e4 e7e5"},
          {"position fen startpos moves e2e4 e7e5 g1f3"},
          {"position startpos moves e2e4 e7e5 g1f3"}}},
        {"lines that go on from the last one in other ways", chessVariant,
         {{"position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
          {"position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1 moves e7e5"},
          {"position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1 moves e7e5   g1f3\t b8c6"},
          {"position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1 moves e7e5   g1f3\t b8c6f6"},
          {"position startpos"},
          {"position startpos e2e4"},
          {"position startpos"},
          {"position startpos moves"},
          {"position startpos moves e2e4 moves e7e5"},
          {"position startpos moves e2e4"},
          {"position startpos moves e2e4 e7e5 e1e2 e8e7 e2e1"},
          {"position startpos moves e2e4 e7e5 e1e2 e8e7 e2e1 e7e9"}}},
        {"a new game forgets the moves", chessVariant,
         {{"position startpos moves e2e4"}, {"ucinewgame"}, {"position startpos moves e2e4 e7e5"}}},
        {"shogi move by move, a drop, a promotion and a takeback", shogiVariant,
         {{"position startpos moves c3c4"},
          {"position startpos moves c3c4 g7g6"},
          {"position startpos moves c3c4 g7g6 b2h8+"},
          {"position startpos moves c3c4 g7g6 b2h8+ g9h8"},
          {"position startpos moves c3c4 g7g6 b2h8+ g9h8 B@e5"},
          {"position startpos moves c3c4 g7g6 b2h8+"},
          {"position startpos moves c3c4 g7g6 b2h8"}}},
        {"repetitions after stepping back and into a side line", chessVariant,
         {{"position startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1"},
          {"position startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6"},
          {"position startpos moves g1f3 g8f6 f3g1 f6g8"},
          {"position startpos moves g1f3 g8f6 f3g1 f6g8 b1c3"},
          {"position startpos moves g1f3 g8f6 f3g1 f6g8 b1c3 b8c6 c3b1 c6b8"},
          {"position startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8"},
          {"position startpos moves"},
          {"position startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8"}}},
        {"stepping back past a capture and the castling rights", chessVariant,
         {{"position startpos moves e2e4 d7d5 e4d5 d8d5 g1f3 d5e4 f1e2 e4g2 e1g1"},
          {"position startpos moves e2e4 d7d5 e4d5 d8d5 g1f3 d5e4 f1e2 e4g2"},
          {"position startpos moves e2e4 d7d5 e4d5"},
          {"position startpos moves e2e4 d7d5 b1c3"},
          {"position startpos moves e2e4 d7d5 e4d5 d8d5 g1f3 d5e4 f1e2"}}},
        {"a step back then an illegal move, and the game again", chessVariant,
         {{"position startpos moves e2e4 e7e5 g1f3 b8c6"},
          {"position startpos moves e2e4 e7e5 g1f3 b8b6"},
          {"position startpos moves e2e4 e7e5 g1f3"},
          {"position startpos moves e2e4 e7e5 g1f3 b8c6"}}},
        {"shogi fourfold repetition after steps back and a side line", shogiVariant,
         {{"position startpos moves e1e2 e9e8 e2e1 e8e9 e1e2 e9e8 e2e1 e8e9 e1e2 e9e8 e2e1 e8e9"},
          {"position startpos moves e1e2 e9e8 e2e1 e8e9 e1e2 e9e8 e2e1 e8e9 e1e2 e9e8 e2e1"},
          {"position startpos moves e1e2 e9e8 e2e1 e8e9 e1e2"},
          {"position startpos moves e1e2 e9e8 e2e1 e8e9 c3c4"},
          {"position startpos moves e1e2 e9e8 e2e1 e8e9 e1e2 e9e8 e2e1 e8e9 e1e2 e9e8 e2e1 e8e9"},
          {"position startpos moves c3c4"}}},
        {"a variant switch forgets the game", chessVariant,
         {{"position startpos moves e2e4"}, {shogiVariant}, {"position startpos moves c3c4"}}},
    };
}

TEST(FairyPositionReuse, EveryAnswerEqualsAFreshSessions)
{
    for (const Conversation& conversation : conversations()) {
        FairySession session = newFairySession([](std::string_view) {});
        std::string ignored;
        handleFairyCommand(session, conversation.variantLine, false, ignored);
        std::string variantLine = conversation.variantLine;
        for (const Step& step : conversation.steps) {
            if (step.line.starts_with("setoption") || step.line == "ucinewgame") {
                handleFairyCommand(session, step.line, false, ignored);
                if (step.line.starts_with("setoption")) variantLine = step.line;
                continue;
            }
            const Fresh fresh = freshAnswer(variantLine, step);
            const std::string state = answer(session, step);
            EXPECT_EQ(state, fresh.state) << conversation.name << ": " << step.line
                                          << (step.truncated ? " (cut off)" : "");
            // A broken position keeps the last good command (no search runs from it).
            if (state != "state error\n") {
                EXPECT_EQ(session.positionCommand, fresh.positionCommand) << conversation.name << ": " << step.line;
            }
        }
        endFairySession(session);
    }
}

} // namespace
