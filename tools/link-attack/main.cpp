// Attacks on Link as a hostile computer on the same network would make them, scripted on
// loopback addresses of their own, and what they cost everyone else.
//   link-attack list                          the attacks and what each does
//   link-attack run ATTACK [--seconds S]      runs the attack for S seconds (default 60); for an
//                                             attack on the host, two well-behaved players join,
//                                             play, lose a connection and resume meanwhile, and
//                                             the host runs in a process of its own. Prints the
//                                             players' joins, resumes, games and round trips
//                                             (PING to PONG, MOVE to STATE), the host thread's
//                                             CPU time and the host process's memory, and the
//                                             attack's own figures; for an attack on a joining
//                                             computer or on discovery, what it did to them
//   link-attack host --drain MS               (the host process of a run)
//   link-attack client INVITATION --drain MS  (the joining computer of a run)
// Bad options end with exit code 2 and the usage.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "link/link_codecs.h"
#include "platform/clock.h"
#include "tools/link-attack/link_attack.h"

namespace {

const char* const usage = "link-attack list | link-attack run ATTACK [--seconds S] | link-attack host --drain MS | "
                          "link-attack client INVITATION --drain MS";
constexpr std::int64_t longestRunSeconds = 86'400;
constexpr std::int64_t settleMs = 2000; // the attack takes hold before the players come

const char* const clientAttacks[][2] = {
    {"client-ping-flood", "a host of the attacker's own welcomes the client, then sends PING after PING and never reads"},
    {"client-big-frames", "a host of the attacker's own sends frames of 65,000 bytes; the client's UI takes no events"},
    {"discovery-junk", "500 junk datagrams a second on the discovery port, a host's beacon with leading zeros in its port"},
};

double millis(std::int64_t micros)
{
    return static_cast<double>(micros) / 1000.0;
}

// Names as a person reads them: invisible characters gone, a few letters of other scripts that
// are drawn like Latin ones read as those.
std::string asRead(std::string name)
{
    const std::pair<std::string_view, std::string_view> folds[] = {
        {"\xE2\x80\x8B", ""}, {"\xE2\x80\x8C", ""}, {"\xE2\x80\x8D", ""}, {"\xE2\x81\xA0", ""},
        {"\xEF\xBB\xBF", ""}, {"\xC2\xAD", ""},     {"\xD0\xB0", "a"},    {"\xC4\xB1", "i"},
    };
    for (const auto& [from, to] : folds) {
        for (std::size_t at = name.find(from); at != std::string::npos; at = name.find(from, at))
            name.replace(at, from.size(), to);
    }
    return name;
}

std::size_t lookAlikePairs(const std::vector<std::string>& names)
{
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = i + 1; j < names.size(); ++j) pairs += asRead(names[i]) == asRead(names[j]) ? 1 : 0;
    }
    return pairs;
}

int runHost(const HostAttack& attack, std::uint64_t seconds)
{
    HostProcess host;
    if (!startHostProcess(host, attack.drainMs)) {
        std::fprintf(stderr, "link-attack: the host did not start\n");
        return 1;
    }
    std::printf("attack %s: %s\n", attack.name, attack.what);
    if (std::string_view(attack.name) == "long-text") tellHost(host, "publish 4000001");
    HostReport before;
    readHostReport(host, before);
    std::atomic<bool> stop{false};
    std::string attackFigures;
    std::thread attacker([&] { attackFigures = runHostAttack(attack.name, host, stop); });
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));

    HonestFigures honest;
    const std::int64_t start = platform::monotonicMicros();
    playHonestly(host, seconds, honest);
    const double elapsed = static_cast<double>(platform::monotonicMicros() - start) / 1e6;
    HostReport after;
    readHostReport(host, after);
    stop = true;
    attacker.join();
    stopHostProcess(host);

    std::printf("players: joined %zu of %zu, resumed %zu of %zu, games finished %zu of %zu\n", honest.joined,
                honest.joinsTried, honest.resumed, honest.resumesTried, honest.gamesFinished, honest.gamesStarted);
    std::printf("round trip p50 %.3f ms, p99 %.3f ms (%zu samples)\n", millis(quantile(honest.roundTripsMicros, 0.5)),
                millis(quantile(honest.roundTripsMicros, 0.99)), honest.roundTripsMicros.size());
    std::set<std::string> denials(honest.denials.begin(), honest.denials.end());
    for (const std::string& denial : denials) std::printf("refused: %s\n", denial.c_str());
    const double cpuShare = static_cast<double>(after.cpuMicros - before.cpuMicros) / 1e4 / elapsed;
    std::printf("host thread CPU %.1f %% of one core; host memory %.1f MB, at most %.1f MB\n", cpuShare,
                static_cast<double>(after.rssKb) / 1024.0, static_cast<double>(after.peakRssKb) / 1024.0);
    std::printf("joined names %zu, look-alike pairs among them %zu\n", after.names.size(), lookAlikePairs(after.names));
    std::printf("attack: %s\n", attackFigures.c_str());
    return 0;
}

bool readSeconds(int argc, char** argv, int at, std::int64_t& seconds)
{
    if (at == argc) return true;
    return at + 2 == argc && std::string_view(argv[at]) == "--seconds" &&
           parseBoundedInt(argv[at + 1], 1, longestRunSeconds, seconds);
}

bool readDrain(int argc, char** argv, int at, std::int64_t& drainMs)
{
    return at + 2 == argc && std::string_view(argv[at]) == "--drain" && parseBoundedInt(argv[at + 1], 0, 60'000, drainMs);
}

int refuse()
{
    std::fprintf(stderr, "usage: %s\n", usage);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string_view mode = argc > 1 ? argv[1] : "";
    std::int64_t number = 0;
    if (mode == "list" && argc == 2) {
        for (const HostAttack& attack : hostAttacks) std::printf("%-18s %s\n", attack.name, attack.what);
        for (const auto& attack : clientAttacks) std::printf("%-18s %s\n", attack[0], attack[1]);
        return 0;
    }
    if (mode == "host") return readDrain(argc, argv, 2, number) ? runHostMode(number) : refuse();
    if (mode == "client") return argc > 2 && readDrain(argc, argv, 3, number) ? runClientMode(argv[2], number) : refuse();
    if (mode != "run" || argc < 3) return refuse();
    std::int64_t seconds = 60;
    if (!readSeconds(argc, argv, 3, seconds)) return refuse();
    const std::string name = argv[2];
    for (const HostAttack& attack : hostAttacks) {
        if (name == attack.name) return runHost(attack, static_cast<std::uint64_t>(seconds));
    }
    for (const auto& attack : clientAttacks) {
        if (name != attack[0]) continue;
        std::printf("attack %s: %s\n", attack[0], attack[1]);
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::printf("%s\n", runClientAttack(name, static_cast<std::uint64_t>(seconds), self).c_str());
        return 0;
    }
    return refuse();
}
