// The host under attack, in a process of its own, and the run's hold on that process.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "core/text_util.h"
#include "link/link_codecs.h"
#include "link/link_events.h"
#include "link/link_host.h"
#include "link/link_invitation.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "tools/link-attack/link_attack.h"

namespace {

constexpr int answerPatienceMs = 20'000;
constexpr int loopMs = 10;

// A tournament-like text of the size, lines of 80 bytes.
std::string textOfSize(std::size_t bytes)
{
    std::string text(bytes, 'x');
    for (std::size_t i = 80; i < text.size(); i += 81) text[i] = '\n';
    return text;
}

void report(LinkHost& host)
{
    const std::string self = std::to_string(platform::processId());
    std::printf("report %lld %lld %lld\n", static_cast<long long>(platform::threadCpuMicros(host.thread)),
                static_cast<long long>(statusKb(self, "VmRSS:")), static_cast<long long>(statusKb(self, "VmHWM:")));
    for (const PeerInfo& peer : connectedPeers(host)) std::printf("name %s\n", toUtf8(peer.name).c_str());
    std::printf("end\n");
    std::fflush(stdout);
}

// Runs one command line; false for "stop".
bool runLine(LinkHost& host, const std::string& line, std::int32_t& revision)
{
    const std::vector<std::string> words = splitString(line, ' ');
    if (words.empty()) return true;
    if (words[0] == "stop") return false;
    if (words[0] == "report") report(host);
    if (words[0] == "match" && words.size() == 4)
        queueHostCommand(host, "match " + words[1] + " 0 " + words[2] + " " + words[3] + " -1 -1 0 0 0 1");
    std::int64_t bytes = 0;
    if (words[0] == "publish" && words.size() == 2 && parseBoundedInt(words[1], 0, 16'000'000, bytes)) {
        {
            std::lock_guard hold(host.mutex);
            host.publishedText = textOfSize(static_cast<std::size_t>(bytes));
            host.publishedRevision = ++revision;
        }
        queueHostCommand(host, "policy 0");
    }
    return true;
}

bool takeLine(HostProcess& host, std::string& line, int patienceMs)
{
    const std::uint64_t deadline = platform::monotonicMillis() + static_cast<std::uint64_t>(patienceMs);
    for (;;) {
        const std::size_t end = host.pending.find('\n');
        if (end != std::string::npos) {
            line = host.pending.substr(0, end);
            host.pending.erase(0, end + 1);
            return true;
        }
        const std::uint64_t now = platform::monotonicMillis();
        if (now >= deadline) return false;
        if (platform::readFromChild(host.child, host.pending, static_cast<int>(deadline - now)) ==
            platform::ChildOutput::Closed)
            return false;
    }
}

} // namespace

std::int64_t statusKb(const std::string& pid, const char* field)
{
    const std::string status = platform::readRegularFile("/proc/" + pid + "/status").value_or("");
    const std::size_t at = status.find(field);
    if (at == std::string::npos) return -1;
    return std::strtoll(status.c_str() + at + std::string_view(field).size(), nullptr, 10);
}

int runHostMode(std::int64_t drainMs)
{
    std::error_code error;
    // The program folder is current, so the host's rules engine is the program's own.
    std::filesystem::current_path(TOVRIN_PROGRAM_DIR, error);
    LinkHost& host = linkHost;
    if (!startHost(host)) {
        std::printf("failed %d\n", host.failure.load());
        return 1;
    }
    std::printf("port %d\npin %s\n", host.port.load(),
                toHex(host.certificate.fingerprint.substr(0, fingerprintPrefixBytes)).c_str());
    for (std::size_t role = 0; role < linkRoleCount; ++role)
        std::printf("code %s\n", invitationCode(host.certificate, host.secrets, static_cast<LinkRole>(role)).c_str());
    std::fflush(stdout);

    std::int32_t revision = 0;
    serveStandardInput(drainMs, [&host, &revision](const std::string& line) { return runLine(host, line, revision); });
    stopHost(host);
    std::fflush(stdout);
    std::_Exit(0); // the reader may still wait on standard input
}

void serveStandardInput(std::int64_t drainMs, const std::function<bool(const std::string&)>& handle)
{
    struct Input {
        std::mutex lock;
        std::vector<std::string> lines;
        bool ended = false;
    };
    static Input input; // the reader stays blocked on standard input until the process ends
    std::thread reader([] {
        std::string line;
        while (std::getline(std::cin, line)) {
            std::lock_guard hold(input.lock);
            input.lines.push_back(line);
        }
        std::lock_guard hold(input.lock);
        input.ended = true;
    });
    reader.detach();
    std::uint64_t lastDrain = platform::monotonicMillis();
    for (bool running = true; running;) {
        std::vector<std::string> lines;
        {
            std::lock_guard hold(input.lock);
            lines.swap(input.lines);
            running = !input.ended;
        }
        for (const std::string& line : lines) running = running && handle(line);
        const std::uint64_t now = platform::monotonicMillis();
        if (drainMs > 0 && now >= lastDrain + static_cast<std::uint64_t>(drainMs)) {
            takeLinkEvents();
            lastDrain = now;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(loopMs));
    }
}

bool startHostProcess(HostProcess& host, std::int64_t drainMs)
{
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    platform::startChild(host.child, self, {"host", "--drain", std::to_string(drainMs)});
    std::string line;
    std::size_t codes = 0;
    while (codes < linkRoleCount && takeLine(host, line, answerPatienceMs)) {
        const std::vector<std::string> words = splitString(line, ' ');
        if (words.size() != 2) return false;
        std::int64_t port = 0;
        if (words[0] == "port" && parseBoundedInt(words[1], 1, 65535, port)) host.port = static_cast<std::uint16_t>(port);
        if (words[0] == "pin") {
            host.pin.clear();
            for (std::size_t i = 0; i + 1 < words[1].size(); i += 2)
                host.pin.push_back(static_cast<char>(std::stoi(words[1].substr(i, 2), nullptr, 16)));
        }
        if (words[0] == "code") host.codes[codes++] = words[1];
    }
    return codes == linkRoleCount && host.port != 0 && host.pin.size() == fingerprintPrefixBytes;
}

void tellHost(HostProcess& host, const std::string& line)
{
    platform::writeLineToChild(host.child, line);
}

bool readHostReport(HostProcess& host, HostReport& report)
{
    tellHost(host, "report");
    std::string line;
    while (takeLine(host, line, answerPatienceMs)) {
        const std::vector<std::string> words = splitString(line, ' ');
        if (line == "end") return true;
        if (words.size() == 4 && words[0] == "report") {
            report.cpuMicros = std::stoll(words[1]);
            report.rssKb = std::stoll(words[2]);
            report.peakRssKb = std::stoll(words[3]);
        } else if (line.starts_with("name ")) {
            report.names.push_back(line.substr(5));
        }
    }
    return false;
}

void stopHostProcess(HostProcess& host)
{
    try {
        tellHost(host, "stop");
        std::string rest;
        const std::uint64_t deadline = platform::monotonicMillis() + answerPatienceMs;
        while (platform::monotonicMillis() < deadline &&
               platform::readFromChild(host.child, rest, 1000) != platform::ChildOutput::Closed) {
        }
    } catch (const std::exception&) {
        // It has gone already.
    }
    platform::stopChild(host.child);
}

std::int64_t quantile(std::vector<std::int64_t> samples, double share)
{
    if (samples.empty()) return -1;
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<std::size_t>(share * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(index, samples.size() - 1)];
}
