// A stand-in engine program for the tests. Its name picks how it misbehaves:
//   fake-engine  answers promptly          fake-crlf   ends lines with CR LF
//   fake-split   writes lines in pieces    fake-slow   answers after 300 ms
//   fake-chatty  "go" never ends           fake-crash  exits in the middle of "go"
//   fake-dead    takes the first line, then exits without finishing the handshake
//   fake-hang    on "hang" starts a grandchild and stops reading, deaf to SIGTERM
//   fake-quiet   "go" prints nothing until "stop"; each "go" and "stop" appends its line to
//                the file "searches" and "stops" in the current folder
//   Stockfish    as fake-quiet, under the name the program starts its chess engine by
//   Fairy        a rules program that records the commands it gets ("log" lists them)
// Commands: "uci", "ping <x>" -> "pong <x>", "count <command>" -> "count <n>" (how often it came),
// "go" -> info lines with " pv ", then "bestmove" (early after "stop"), "validate", "state".
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string mode;
std::mutex outputLock;
std::map<std::string, int> commandCounts;
std::atomic<bool> stopRequested{false};
std::vector<std::string> commandLog;
std::string variant = "chess";

const char* chessStart =
    "state 0 99999 0 0 rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1| a2a3:a3 b2b3:b3 c2c3:c3 "
    "d2d3:d3 e2e3:e3 f2f3:f3 g2g3:g3 h2h3:h3 a2a4:a4 b2b4:b4 c2c4:c4 d2d4:d4 e2e4:e4 f2f4:f4 g2g4:g4 h2h4:h4 "
    "b1a3:Na3 b1c3:Nc3 g1f3:Nf3 g1h3:Nh3";
const char* shogiStart = "state 0 99999 0 0 lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w - - 0 1| "
                         "h2c2:R-7h e1e2:K-5h";

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void emit(const std::string& line)
{
    std::lock_guard<std::mutex> hold(outputLock);
    const std::string text = line + (mode == "fake-crlf" ? "\r\n" : "\n");
    if (mode == "fake-split") {
        // Three pieces with pauses, so the reader sees them in separate chunks.
        const std::size_t third = text.size() / 3;
        std::fwrite(text.data(), 1, third, stdout);
        std::fflush(stdout);
        sleepMs(20);
        std::fwrite(text.data() + third, 1, third, stdout);
        std::fflush(stdout);
        sleepMs(20);
        std::fwrite(text.data() + 2 * third, 1, text.size() - 2 * third, stdout);
    } else {
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    std::fflush(stdout);
}

void appendToFile(const char* name, const std::string& line)
{
    if (FILE* file = std::fopen(name, "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

void reply(const std::string& line)
{
    if (mode == "fake-slow") sleepMs(300);
    emit(line);
}

void search()
{
    if (mode == "fake-chatty") {
        for (int depth = 1;; ++depth) {
            emit("info depth " + std::to_string(depth) + " score cp 10 pv e2e4 e7e5");
            sleepMs(50);
        }
    }
    int linesAfterStop = -1;
    for (int depth = 1; depth <= 30; ++depth) {
        emit("info depth " + std::to_string(depth) + " score cp 10 pv e2e4 e7e5");
        emit("info string thinking");
        sleepMs(10);
        if (linesAfterStop < 0 && stopRequested) linesAfterStop = 0;
        // After "stop" the search still reports a little, as real engines do.
        if (linesAfterStop >= 0 && ++linesAfterStop > 5) break;
    }
    emit("bestmove e2e4 ponder e7e5");
}

void handle(const std::string& line)
{
    const std::size_t blank = line.find(' ');
    const std::string command = line.substr(0, blank);
    const std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
    ++commandCounts[command];
    if (mode == "Fairy" && command != "log") commandLog.push_back(line);

    if (command == "uci") {
        reply("id name Fake");
        reply("uciok");
    } else if (command == "ping") {
        reply("pong " + rest);
    } else if (command == "count") {
        reply("count " + std::to_string(commandCounts[rest]));
    } else if (command == "stop") {
        stopRequested = true;
        if (mode == "fake-quiet") {
            appendToFile("stops", line);
            reply("bestmove e2e4");
        }
    } else if (command == "go" && mode == "fake-quiet") {
        appendToFile("searches", line);
    } else if (command == "go") {
        if (mode == "fake-crash") {
            std::fputs("info string going down\nbestmove e2", stdout);
            std::fflush(stdout);
            std::_Exit(3);
        }
        stopRequested = false;
        std::thread(search).detach();
    } else if (command == "hang" && mode == "fake-hang") {
        std::fflush(stdout);
        // The grandchild shares our output pipe and process group.
        if (std::system("sleep 1000 & echo grandchild $!") != 0) std::_Exit(4);
        for (;;) sleepMs(1000);
    } else if (command == "setoption" && rest.starts_with("name UCI_Variant value ")) {
        variant = rest.substr(23);
    } else if (command == "validate") {
        reply(rest.find("bad") == std::string::npos ? "valid 1" : "valid 0");
    } else if (command == "state") {
        reply(variant == "shogi" ? shogiStart : chessStart);
    } else if (command == "log") {
        std::string text = "log";
        for (const std::string& entry : commandLog) text += (text.size() == 3 ? " " : ";") + entry;
        commandLog.clear();
        reply(text);
    }
}

} // namespace

int main(int, char** argv)
{
    mode = argv[0];
    mode = mode.substr(mode.find_last_of('/') + 1);
    if (mode == "Stockfish") mode = "fake-quiet";
    if (mode == "fake-dead") {
        // Reading "uci" first: had it left at once, writing "uci" would race its exit.
        std::string uci;
        std::getline(std::cin, uci);
        std::fputs("id name Fake\n", stdout);
        std::fflush(stdout);
        return 3;
    }
    if (mode == "fake-hang") std::signal(SIGTERM, SIG_IGN);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        handle(line);
    }
    std::fflush(stdout);
    std::_Exit(0);
}
