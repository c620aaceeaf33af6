// Two well-behaved players meanwhile: they join, play the knights' game through the host, the
// first loses its connection half way and comes back with RESUME, both leave; again and again.
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/link_load.h"
#include "tests/support/link_load_games.h"
#include "tools/link-attack/link_attack.h"

namespace {

constexpr int patienceMs = 5000;
constexpr std::int64_t pauseMs = 500; // between two games
constexpr std::size_t dropAtPly = 8;

// Each game's players come from addresses of their own (new computers keep arriving), the one
// that comes back from a third.
std::string playerAddress(std::int32_t game, int which)
{
    return "127.0." + std::to_string(1 + game % 250) + "." + std::to_string(2 + which);
}
constexpr const char* aliases[] = {"Pat", "Quinn"};

struct Seat {
    TestPeer peer;
    std::int32_t peerId = -1;
    std::string token;
    std::deque<std::string> inbox; // what came and was not taken yet
};

// The first message the test accepts, with every one before it; none when the time is up or
// the connection ended first. The host's PINGs are answered meanwhile.
std::optional<std::string> await(Seat& seat, const std::function<bool(const std::string&)>& accept)
{
    const std::uint64_t deadline = platform::monotonicMillis() + patienceMs;
    for (;;) {
        // What was received already (sending reads too) comes first.
        readArrivedMessages(seat.peer, [&seat](const std::string& payload) { seat.inbox.push_back(payload); });
        for (auto it = seat.inbox.begin(); it != seat.inbox.end(); ++it) {
            if (!accept(*it)) continue;
            std::string found = *it;
            seat.inbox.erase(seat.inbox.begin(), it + 1);
            return found;
        }
        const std::uint64_t now = platform::monotonicMillis();
        if (seat.peer.ended || seat.peer.tls.failed || now >= deadline) return std::nullopt;
        waitForPeer(seat.peer, false, static_cast<int>(std::min<std::uint64_t>(deadline - now, 100)));
    }
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Connected, through TLS and greeted; the host's first answer, or what went wrong.
std::string greet(Seat& seat, HostProcess& host, const TlsCredentials& credentials, const std::string& from,
                  const std::string& greeting)
{
    seat = Seat{};
    if (!connectPeer(seat.peer, "127.0.0.1", host.port, from)) return "(no connection)";
    if (!handshakePeer(seat.peer, credentials, host.pin)) return "(closed in TLS)";
    if (!sendPayload(seat.peer, greeting)) return "(closed)";
    return await(seat, [](const std::string&) { return true; }).value_or("(no answer)");
}

bool welcomed(Seat& seat, const std::string& answer)
{
    if (!startsWith(answer, "WELCOME ")) return false;
    seat.peerId = static_cast<std::int32_t>(numberField(answer, 2));
    seat.token = messageField(answer, 3);
    return true;
}

// One request and its answer, timed.
bool timed(Seat& seat, const std::string& request, const std::function<bool(const std::string&)>& answer,
           HonestFigures& figures)
{
    const std::int64_t sent = platform::monotonicMicros();
    if (!sendPayload(seat.peer, request) || !await(seat, answer)) return false;
    figures.roundTripsMicros.push_back(platform::monotonicMicros() - sent);
    return true;
}

// The first seat's connection drops; it comes back on a new one with its token.
bool comeBack(Seat& seat, HostProcess& host, const TlsCredentials& credentials, std::int32_t game,
              HonestFigures& figures)
{
    ++figures.resumesTried;
    const std::string token = seat.token;
    const std::int32_t peerId = seat.peerId;
    const std::string answer = greet(seat, host, credentials, playerAddress(game, 2), "RESUME 1 " + token);
    if (!welcomed(seat, answer) || seat.peerId != peerId) {
        figures.denials.push_back("resume: " + answer);
        return false;
    }
    const std::string id = std::to_string(game);
    const bool back = await(seat, [&id](const std::string& m) { return startsWith(m, "MATCH " + id + " ") && m.ends_with(" resume"); }) &&
                      await(seat, [&id](const std::string& m) { return startsWith(m, "STATE " + id + " "); });
    figures.resumed += back ? 1 : 0;
    return back;
}

void playOneGame(HostProcess& host, const TlsCredentials& credentials, std::int32_t game, HonestFigures& figures)
{
    Seat seats[2];
    for (std::size_t s = 0; s < 2; ++s) {
        ++figures.joinsTried;
        const std::string answer = greet(seats[s], host, credentials, playerAddress(game, static_cast<int>(s)),
                                         "HELLO 1 " + host.codes[0] + "\n" + aliases[s]);
        if (welcomed(seats[s], answer)) {
            ++figures.joined;
        } else {
            figures.denials.push_back("join: " + answer);
        }
    }
    if (seats[0].peerId < 0 || seats[1].peerId < 0) return;
    const std::string id = std::to_string(game);
    tellHost(host, "match " + id + " " + std::to_string(seats[0].peerId) + " " + std::to_string(seats[1].peerId));
    ++figures.gamesStarted;
    for (Seat& seat : seats) {
        if (!await(seat, [&id](const std::string& m) { return startsWith(m, "MATCH " + id + " "); })) return;
    }
    for (std::size_t ply = 0; ply < loadGameScript.size(); ++ply) {
        if (ply == dropAtPly && !comeBack(seats[0], host, credentials, game, figures)) return;
        Seat& mover = seats[ply % 2];
        const std::string probe = "PING " + std::to_string(ply);
        if (!timed(mover, probe, [&probe](const std::string& m) { return m == "PONG" + probe.substr(4); }, figures))
            return;
        const std::string moves = std::to_string(ply + 1);
        const auto state = [&id, &moves](const std::string& m) {
            return startsWith(m, "STATE " + id + " " + moves + " ");
        };
        if (!timed(mover, "MOVE " + id + " " + std::to_string(ply) + " " + loadGameScript[ply], state, figures)) return;
    }
    ++figures.gamesFinished;
    for (Seat& seat : seats) sendPayload(seat.peer, "BYE");
}

} // namespace

void playHonestly(HostProcess& host, std::uint64_t seconds, HonestFigures& figures)
{
    TlsCredentials credentials;
    if (!acquireTlsCredentials(nullptr, false, credentials)) return;
    const std::uint64_t end = platform::monotonicMillis() + seconds * 1000;
    for (std::int32_t game = 1; platform::monotonicMillis() < end; ++game) {
        playOneGame(host, credentials, game, figures);
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    freeTlsCredentials(credentials);
}
