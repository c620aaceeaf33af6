// Joins a Link host from an invitation and speaks the line protocol from standard input.
//   link-client [--alias NAME] INVITATION
// The invitation is the text the host shows (its words may come as separate arguments). Each
// line read is queued for the host and printed with "> "; each message from the host is printed
// with "< " (a body follows on the next lines); changes of the connection are printed with "# ".
// The end of standard input leaves the host with BYE (exit code 0); a connection that ends on its
// own exits with 1, bad options or an invitation that does not read with 2.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "core/text_util.h"
#include "link/link_client.h"
#include "link/link_events.h"
#include "link/link_invitation.h"
#include "tools/link-client/link_client_tool.h"

namespace {

const char* const usage = "link-client [--alias NAME] INVITATION";
constexpr int waitMs = 1000;

struct Input {
    std::mutex lock;
    std::deque<std::string> lines;
    bool ended = false;
};

void readInput(Input& input)
{
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::lock_guard hold(input.lock);
        input.lines.push_back(line);
        platform::signalWakeEvent(toolWake);
    }
    std::lock_guard hold(input.lock);
    input.ended = true;
    platform::signalWakeEvent(toolWake);
}

const char* statusWord(ClientStatus status)
{
    switch (status) {
    case ClientStatus::Ok:
        return "closed by the host";
    case ClientStatus::Unreachable:
        return "unreachable";
    case ClientStatus::Refused:
        return "refused";
    case ClientStatus::Expired:
        return "expired";
    case ClientStatus::Full:
        return "full";
    case ClientStatus::WrongVersion:
        return "wrong version";
    case ClientStatus::Removed:
        return "removed";
    }
    return "?";
}

// Prints the events; false once the client has ended on its own.
bool printEvents(LinkClient& client)
{
    for (const LinkEvent& event : takeLinkEvents()) {
        if (event.kind == LinkEventKind::ClientLine) {
            std::printf("< %s\n", event.text.c_str());
            continue;
        }
        if (event.kind != LinkEventKind::ClientState) continue;
        switch (static_cast<ClientState>(event.a)) {
        case ClientState::Connected:
            std::printf("# connected as %s, peer %d, %s\n",
                        client.role.load() == 0 ? "player" : client.role.load() == 1 ? "spectator" : "scorekeeper",
                        client.peerId.load(), toUtf8(clientTlsVersion(client)).c_str());
            break;
        case ClientState::Reconnecting:
            std::printf("# reconnecting\n");
            break;
        case ClientState::Disconnected:
            std::printf("# disconnected: %s%s\n", statusWord(static_cast<ClientStatus>(event.b)),
                        client.denied.load() ? " (denied)" : "");
            std::fflush(stdout);
            return false;
        default:
            break;
        }
    }
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string alias = "link-client";
    std::string invitation;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--alias" && i + 1 < argc) {
            alias = argv[++i];
        } else {
            if (!invitation.empty()) invitation += ' ';
            invitation.append(word);
        }
    }
    LinkClient& client = linkClient;
    if (invitation.empty() || !parseInvitation(client, invitation)) {
        std::fprintf(stderr, "link-client: the invitation does not read\nusage: %s\n", usage);
        return 2;
    }
    client.alias = utf8ToWide(alias);
    // Events are posted to a window only when one is set; this tool's stand-in for posting
    // (services.cpp) wakes the loop and never reads the handle.
    linkEventWindow = reinterpret_cast<WindowHandle>(&toolWake);
    if (!platform::openWakeEvent(toolWake) || !startClient(client)) {
        std::fprintf(stderr, "link-client: the client did not start\n");
        return 1;
    }
    std::printf("# joining %s port %d\n", client.hostAddress.c_str(), client.port);
    std::fflush(stdout);

    Input input;
    std::thread reader(readInput, std::ref(input));
    bool inputEnded = false;
    // At the end of the input the lines still wait for the connection to be decided.
    while (!inputEnded || clientState(client) == ClientState::Connecting ||
           clientState(client) == ClientState::Reconnecting) {
        platform::waitForSockets({}, &toolWake, waitMs);
        if (!printEvents(client)) {
            // The reader may sit in a read of standard input that never ends: leave without it.
            stopClient(client);
            std::fflush(stdout);
            std::_Exit(1);
        }
        std::deque<std::string> lines;
        bool ended = false;
        {
            std::lock_guard hold(input.lock);
            lines.swap(input.lines);
            ended = input.ended;
        }
        for (std::string& line : lines) {
            if (line.empty()) continue;
            std::printf("> %s\n", line.c_str());
            queueClientLine(client, std::move(line));
        }
        std::fflush(stdout);
        inputEnded = ended;
    }
    reader.join();
    stopClient(client);
    printEvents(client);
    std::printf("# left with BYE\n");
    return 0;
}
