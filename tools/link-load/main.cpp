// Runs the real Link host on loopback and puts it under load, or keeps it listening for any
// TLS client to be pointed at it.
//   link-load --peers N [--seconds S]   N scripted peers join over the real TLS channel and ping
//                                       for S seconds (default 10); prints joined, refused, the
//                                       ping round trip and the host thread's CPU time
//   link-load --games N [--seconds S] [--pace MS]
//                                       2N scripted players join and play N chess games at once
//                                       through the host, a new game after each, for S seconds
//                                       (default 10), each move MS after the last was answered
//                                       (default 0) and each player's moves far enough apart to
//                                       keep within the host's limit of messages a second; prints
//                                       the moves, their round trip (MOVE to the mover's STATE)
//                                       and the CPU time of the host's network and rules threads
//   link-load --serve S                 listens for S seconds; prints the port and the three
//                                       invitation texts
// Bad options end with exit code 2 and the usage; a host that cannot start with 1.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "link/link_events.h"
#include "link/link_host.h"
#include "link/link_invitation.h"
#include "platform/clock.h"
#include "tests/support/link_load.h"
#include "tests/support/link_load_games.h"
#include "tools/engine_tool_start.h"

namespace {

const char* const usage =
    "link-load --peers N [--seconds S] | link-load --games N [--seconds S] [--pace MS] | link-load --serve S";
constexpr std::uint64_t defaultSeconds = 10;
constexpr std::uint64_t longestRunSeconds = 86'400;
constexpr std::uint64_t mostPeers = 1000;
constexpr std::uint64_t mostGames = 500;
constexpr std::uint64_t longestPaceMs = 60'000;
constexpr std::uint64_t pingIntervalMs = 25;
// The host lets a computer send 100 messages a second after its first burst and closes one that
// sends more; a player's moves 11 ms apart stay below that with room for its answers to the
// host's PINGs.
constexpr std::uint64_t playerSpacingMs = 11;

struct Options {
    std::uint64_t peers = 0;  // 0: serve, or games
    std::uint64_t games = 0;
    std::uint64_t paceMs = 0;
    std::uint64_t seconds = defaultSeconds;
};

Options readOptions(int argc, char** argv)
{
    Options options;
    bool serve = false;
    bool seconds = false;
    bool pace = false;
    for (int i = 1; i < argc; i += 2) {
        const std::string_view name = argv[i];
        requireValid(i + 1 < argc);
        if (name == "--peers") {
            options.peers = readToolNumber(argv[i + 1], 1, mostPeers);
        } else if (name == "--games") {
            options.games = readToolNumber(argv[i + 1], 1, mostGames);
        } else if (name == "--pace") {
            options.paceMs = readToolNumber(argv[i + 1], 0, longestPaceMs);
            pace = true;
        } else if (name == "--seconds") {
            options.seconds = readToolNumber(argv[i + 1], 1, longestRunSeconds);
            seconds = true;
        } else if (name == "--serve") {
            options.seconds = readToolNumber(argv[i + 1], 1, longestRunSeconds);
            serve = true;
        } else {
            requireValid(false);
        }
    }
    // Exactly one of the three modes.
    requireValid(int{serve} + int{options.peers > 0} + int{options.games > 0} == 1 && !(serve && seconds) &&
                 (options.games > 0 || !pace));
    return options;
}

// The program folder is current, so the host's rules engine is the program's own.
void enterProgramFolder()
{
    std::error_code error;
    std::filesystem::current_path(TOVRIN_PROGRAM_DIR, error);
}

double millis(std::int64_t micros)
{
    return static_cast<double>(micros) / 1000.0;
}

int serve(LinkHost& host, const Options& options)
{
    const std::int32_t port = host.port.load();
    std::printf("port %d\n", port);
    const char* names[] = {"player", "spectator", "scorekeeper"};
    for (std::size_t role = 0; role < linkRoleCount; ++role) {
        const std::string code = invitationCode(host.certificate, host.secrets, static_cast<LinkRole>(role));
        std::printf("%-12s %s\n", names[role], invitationUrl(code, true, port).c_str());
    }
    std::fflush(stdout);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(options.seconds);
    while (std::chrono::steady_clock::now() < end) {
        // Nobody drains the events here; take them so they do not pile up.
        takeLinkEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return 0;
}

LoadSettings settingsFor(LinkHost& host, const Options& options)
{
    LoadSettings settings;
    settings.port = static_cast<std::uint16_t>(host.port.load());
    settings.pin = host.certificate.fingerprint.substr(0, fingerprintPrefixBytes);
    for (std::size_t role = 0; role < linkRoleCount; ++role)
        settings.codes[role] = invitationCode(host.certificate, host.secrets, static_cast<LinkRole>(role));
    settings.seconds = options.seconds;
    return settings;
}

void printRoundTrips(const std::vector<std::int64_t>& micros)
{
    std::printf("round trip p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", millis(roundTripQuantile(micros, 0.50)),
                millis(roundTripQuantile(micros, 0.99)), millis(roundTripQuantile(micros, 1.0)));
}

void printCpu(std::int64_t cpuMicros, double seconds, const char* what)
{
    std::printf("host thread CPU %.1f ms over %.1f s of %s (%.1f %% of one core)\n", millis(cpuMicros), seconds, what,
                seconds > 0 ? static_cast<double>(cpuMicros) / 1e4 / seconds : 0.0);
}

// Every player joins, then the pairs play until the time is up.
int games(LinkHost& host, const Options& options, const TlsCredentials& credentials)
{
    LoadSettings settings = settingsFor(host, options);
    settings.codes = {settings.codes[0], settings.codes[0], settings.codes[0]};
    settings.peers = 2 * options.games;
    LoadRun run;
    joinLoadPeers(run, settings, credentials);
    std::printf("joined %zu\nrefused %zu\n", run.joined, run.refused);
    LoadGamesRun played;
    played.paceMs = options.paceMs;
    played.playerSpacingMs = playerSpacingMs;
    const std::int64_t start = platform::monotonicMicros();
    const std::int64_t cpuBefore = platform::threadCpuMicros(host.thread);
    const std::int64_t rulesBefore = platform::threadCpuMicros(host.rules.thread);
    const bool answered = playLoadGames(host, run, played, SIZE_MAX, options.seconds);
    const std::int64_t cpuAfter = platform::threadCpuMicros(host.thread);
    const std::int64_t rulesAfter = platform::threadCpuMicros(host.rules.thread);
    const double seconds = static_cast<double>(platform::monotonicMicros() - start) / 1e6;
    takeLinkEvents();
    std::size_t finished = 0;
    for (const LoadGame& game : played.games) finished += game.rounds;
    std::printf("games %zu at once, %zu played to the end\n", played.games.size(), finished);
    std::printf("moves %zu sent, %zu answered%s (%.0f a second)\n", played.sent, played.answered,
                answered ? "" : ", SOME LOST", seconds > 0 ? static_cast<double>(played.answered) / seconds : 0.0);
    printRoundTrips(played.roundTripsMicros);
    printCpu(cpuAfter - cpuBefore, seconds, "play");
    std::printf("rules thread CPU %.1f ms (the rules helper program's own time not counted)\n",
                millis(rulesAfter - rulesBefore));
    run.peers.clear();
    return answered && run.refused == 0 ? 0 : 1;
}

int load(LinkHost& host, const Options& options, const TlsCredentials& credentials)
{
    LoadSettings settings = settingsFor(host, options);
    settings.peers = options.peers;
    settings.pingIntervalMs = pingIntervalMs;

    LoadRun run;
    const std::int64_t joinStart = platform::monotonicMicros();
    joinLoadPeers(run, settings, credentials);
    const std::int64_t joinEnd = platform::monotonicMicros();
    const std::int64_t cpuBefore = platform::threadCpuMicros(host.thread);
    const bool answered = pingLoadPeers(run, settings);
    const std::int64_t cpuAfter = platform::threadCpuMicros(host.thread);
    const std::int64_t pingEnd = platform::monotonicMicros();
    takeLinkEvents();

    std::size_t sent = 0;
    for (const LoadPeer& peer : run.peers) sent += peer.sent;
    const double seconds = static_cast<double>(pingEnd - joinEnd) / 1e6;
    std::printf("joined %zu\nrefused %zu\n", run.joined, run.refused);
    std::printf("joining took %.1f ms\n", millis(joinEnd - joinStart));
    std::printf("pings %zu sent, %zu answered%s (one every %llu ms per peer)\n", sent, run.roundTripsMicros.size(),
                answered ? "" : ", SOME LOST", static_cast<unsigned long long>(pingIntervalMs));
    printRoundTrips(run.roundTripsMicros);
    printCpu(cpuAfter - cpuBefore, seconds, "pinging");
    run.peers.clear();
    return answered ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    try {
        options = readOptions(argc, argv);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "link-load: %s\nusage: %s\n", failure.what(), usage);
        return 2;
    }
    enterProgramFolder();
    LinkHost& host = linkHost;
    if (!startHost(host)) {
        std::fprintf(stderr, "link-load: the host did not start (failure %d)\n", host.failure.load());
        return 1;
    }
    int status = 0;
    if (options.peers == 0 && options.games == 0) {
        status = serve(host, options);
    } else {
        TlsCredentials credentials;
        if (!acquireTlsCredentials(nullptr, false, credentials)) {
            std::fprintf(stderr, "link-load: no TLS client credentials\n");
            stopHost(host);
            return 1;
        }
        status = options.peers > 0 ? load(host, options, credentials) : games(host, options, credentials);
        freeTlsCredentials(credentials);
    }
    stopHost(host);
    return status;
}
