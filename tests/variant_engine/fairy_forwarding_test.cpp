// Searches through the Fairy program: forwarded to fairy-stockfish, its lines relayed whole,
// Fairy answering its own commands meanwhile, and no engine left behind when Fairy dies.
#include "platform/clock.h"
#include "platform/process_basics.h"
#include "fairy_pipe_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {


// Field 4 of /proc/<pid>/stat is the parent; field 3 the state (Z for a zombie).
struct ProcessInfo {
    int parent = -1;
    char state = '?';
    std::string name;
};

bool readProcess(int pid, ProcessInfo& info)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return false;
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos) return false;
    info.name = text.substr(open + 1, close - open - 1);
    std::istringstream rest(text.substr(close + 2));
    rest >> info.state >> info.parent;
    return true;
}

std::vector<int> childrenOf(int parent)
{
    std::vector<int> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        ProcessInfo info;
        if (readProcess(std::stoi(name), info) && info.parent == parent) children.push_back(std::stoi(name));
    }
    return children;
}

bool processAlive(int pid)
{
    ProcessInfo info;
    return readProcess(pid, info) && info.state != 'Z';
}

class FairyForwarding : public FairyPipeTest {
protected:
    // Lines up to and including the first that begins with prefix.
    std::vector<std::string> linesThrough(const std::string& prefix)
    {
        std::vector<std::string> lines;
        std::string text;
        while (readChildLine(fairy, reader, text, patienceMs)) {
            lines.push_back(text);
            if (text.starts_with(prefix)) return lines;
        }
        ADD_FAILURE() << "no " << prefix << " after " << (lines.empty() ? std::string("nothing") : lines.back());
        return lines;
    }

    // The move ids of the current position, from Fairy's own "state".
    std::vector<std::string> legalIds()
    {
        send("state");
        const std::string state = linesThrough("state ").back();
        std::vector<std::string> ids;
        std::istringstream items(state.substr(state.find('|') + 1));
        for (std::string item; items >> item;) ids.push_back(item.substr(0, item.find(':')));
        return ids;
    }

    std::string bestMoveOf(const std::string& bestmoveLine)
    {
        std::istringstream words(bestmoveLine);
        std::string word;
        std::string move;
        words >> word >> move;
        return move;
    }
};

bool contains(const std::vector<std::string>& items, const std::string& item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

} // namespace

TEST_F(FairyForwarding, SearchesOfBothGamesReturnTheEnginesBestMoveWithItsLines)
{
    struct Case {
        const char* variant;
        const char* position;
    };
    const Case cases[] = {
        {"shogi", "position startpos moves c3c4 g7g6"},
        {"shogi", "position fen l4r2l/2b1g2k1/pp2n1npp/3GSpp2/9/P2B1P1PP/1PPP1SP2/3SRK3/LNG2G1NL[SPPPp] w - - 1 28"},
        {"chess", "position startpos moves e2e4 e7e5"},
        {"chess", "position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1 moves e1d2"},
    };
    for (const Case& c : cases) {
        send(std::string("setoption name UCI_Variant value ") + c.variant);
        send(c.position);
        const std::vector<std::string> legal = legalIds();
        send("go movetime 200");
        const std::vector<std::string> lines = linesThrough("bestmove ");
        ASSERT_GE(lines.size(), 2u) << c.position;
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            EXPECT_TRUE(lines[i].starts_with("info ")) << lines[i];
        }
        EXPECT_NE(lines[lines.size() - 2].find(" pv "), std::string::npos) << lines[lines.size() - 2];
        EXPECT_TRUE(contains(legal, bestMoveOf(lines.back()))) << c.position << ": " << lines.back();
    }
}

TEST_F(FairyForwarding, OptionsSetBeforeTheEngineStartsReachIt)
{
    send("setoption name UCI_Variant value shogi");
    send("setoption name MultiPV value 3");
    send("setoption name Hash value 8");
    send("position startpos");
    send("go depth 4");
    const std::vector<std::string> lines = linesThrough("bestmove ");
    bool thirdLine = false;
    for (const std::string& text : lines) thirdLine = thirdLine || text.find(" multipv 3 ") != std::string::npos;
    EXPECT_TRUE(thirdLine);
    // Changed while it runs, passed on at once.
    send("setoption name MultiPV value 1");
    send("go depth 4");
    for (const std::string& text : linesThrough("bestmove ")) EXPECT_EQ(text.find(" multipv 2 "), std::string::npos);
}

TEST_F(FairyForwarding, FairyAnswersDuringASearchAndStopEndsIt)
{
    send("setoption name UCI_Variant value shogi");
    send("position startpos moves c3c4");
    send("go infinite");
    linesThrough("info "); // the engine is searching
    send("isready");
    send("state");
    std::vector<std::string> lines = linesThrough("readyok");
    const std::vector<std::string> more = linesThrough("state ");
    lines.insert(lines.end(), more.begin(), more.end());
    for (const std::string& text : lines) EXPECT_FALSE(text.starts_with("bestmove")) << "the search ended by itself";
    EXPECT_TRUE(more.back().starts_with("state 0 99999 0 0 lnsgkgsnl/1r5b1/ppppppppp/9/9/2P6/")) << more.back();
    send("stop");
    const std::string best = linesThrough("bestmove ").back();
    EXPECT_FALSE(bestMoveOf(best).empty());
    // The engine is still there for the next search.
    send("go depth 2");
    EXPECT_FALSE(bestMoveOf(linesThrough("bestmove ").back()).empty());
}

TEST_F(FairyForwarding, SearchWithoutAPlayablePositionAnswersAtOnce)
{
    send("setoption name UCI_Variant value shogi");
    send("position startpos moves e2e4");
    send("go movetime 200");
    EXPECT_EQ(linesThrough("bestmove").back(), "bestmove (none)");
    EXPECT_TRUE(childrenOf(fairy.pid).empty()) << "no engine is started for a broken position";
}

TEST_F(FairyForwarding, NoEngineOutlivesFairy)
{
    send("setoption name UCI_Variant value shogi");
    send("position startpos");
    send("go infinite");
    send("isready");
    linesThrough("readyok");
    std::vector<int> engines;
    const std::uint64_t deadline = platform::monotonicMillis() + patienceMs;
    while (engines.empty() && platform::monotonicMillis() < deadline) {
        engines = childrenOf(fairy.pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(engines.size(), 1u);
    ProcessInfo info;
    ASSERT_TRUE(readProcess(engines[0], info));
    EXPECT_EQ(info.name, "fairy-stockfish");

    platform::stopChild(fairy); // SIGKILL: Fairy cannot clean up after itself
    while (processAlive(engines[0]) && platform::monotonicMillis() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(processAlive(engines[0]));
}

TEST_F(FairyForwarding, AnEngineThatDiedIsStartedAgain)
{
    send("setoption name UCI_Variant value shogi");
    send("position startpos");
    send("go depth 2");
    linesThrough("bestmove ");
    const std::vector<int> engines = childrenOf(fairy.pid);
    ASSERT_EQ(engines.size(), 1u);
    platform::killAndReap(engines[0]);
    // This search may still go to the dying engine; it is answered either way.
    send("go depth 2");
    EXPECT_FALSE(bestMoveOf(linesThrough("bestmove ").back()).empty());
    send("go depth 2");
    EXPECT_NE(bestMoveOf(linesThrough("bestmove ").back()), "(none)");
}
