// Runs the real Link host on loopback and puts it under load, or keeps it listening for any
// TLS client to be pointed at it.
//   link-load --peers N [--seconds S]   N scripted peers join over the real TLS channel and ping
//                                       for S seconds (default 10); prints joined, refused, the
//                                       ping round trip and the host thread's CPU time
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

#include "link/link_events.h"
#include "link/link_host.h"
#include "link/link_invitation.h"
#include "platform/clock.h"
#include "tests/support/link_load.h"
#include "tools/engine_tool_start.h"

namespace {

const char* const usage = "link-load --peers N [--seconds S] | link-load --serve S";
constexpr std::uint64_t defaultSeconds = 10;
constexpr std::uint64_t longestRunSeconds = 86'400;
constexpr std::uint64_t mostPeers = 1000;
constexpr std::uint64_t pingIntervalMs = 25;

struct Options {
    std::uint64_t peers = 0;  // 0: serve
    std::uint64_t seconds = defaultSeconds;
};

Options readOptions(int argc, char** argv)
{
    Options options;
    bool serve = false;
    bool seconds = false;
    for (int i = 1; i < argc; i += 2) {
        const std::string_view name = argv[i];
        requireValid(i + 1 < argc);
        if (name == "--peers") {
            options.peers = readToolNumber(argv[i + 1], 1, mostPeers);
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
    // Exactly one of the two modes.
    requireValid(serve != (options.peers > 0) && !(serve && seconds));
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

int load(LinkHost& host, const Options& options)
{
    TlsCredentials credentials;
    if (!acquireTlsCredentials(nullptr, false, credentials)) {
        std::fprintf(stderr, "link-load: no TLS client credentials\n");
        return 1;
    }
    LoadSettings settings;
    settings.port = static_cast<std::uint16_t>(host.port.load());
    settings.pin = host.certificate.fingerprint.substr(0, fingerprintPrefixBytes);
    for (std::size_t role = 0; role < linkRoleCount; ++role)
        settings.codes[role] = invitationCode(host.certificate, host.secrets, static_cast<LinkRole>(role));
    settings.peers = options.peers;
    settings.seconds = options.seconds;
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
    std::printf("round trip p50 %.3f ms, p99 %.3f ms, max %.3f ms\n",
                millis(roundTripQuantile(run.roundTripsMicros, 0.50)),
                millis(roundTripQuantile(run.roundTripsMicros, 0.99)),
                millis(roundTripQuantile(run.roundTripsMicros, 1.0)));
    std::printf("host thread CPU %.1f ms over %.1f s of pinging (%.1f %% of one core)\n", millis(cpuAfter - cpuBefore),
                seconds, seconds > 0 ? static_cast<double>(cpuAfter - cpuBefore) / 1e4 / seconds : 0.0);
    run.peers.clear();
    freeTlsCredentials(credentials);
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
    const int status = options.peers > 0 ? load(host, options) : serve(host, options);
    stopHost(host);
    return status;
}
