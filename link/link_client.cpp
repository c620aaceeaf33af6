#include "link/link_client.h"

#include <algorithm>
#include <utility>

#include "link/link_client_thread.h"
#include "link/link_events.h"
#include "platform/crypto/crypto_basics.h"

LinkClient linkClient;

namespace {

// A stop, or a test that moved a manual clock, wakes the wait before its time.
void waitUntil(LinkClient& client, std::uint64_t deadlineMs)
{
    client.retryAtMs = static_cast<std::int64_t>(deadlineMs);
    for (;;) {
        if (client.stopRequested.load()) break;
        const std::uint64_t now = platform::clockMillis(client.clock);
        if (now >= deadlineMs) break;
        const std::uint64_t left = std::min<std::uint64_t>(deadlineMs - now, clientWaitGranularityMs);
        platform::waitForSockets({}, &client.commandEvent, static_cast<int>(left));
    }
    client.retryAtMs = -1;
}

void endDisconnected(LinkClient& client, ClientStatus status)
{
    client.status = static_cast<std::int32_t>(status);
    client.state = static_cast<std::int32_t>(ClientState::Disconnected);
    postClientState(ClientState::Disconnected, status);
}

bool holdsResumeToken(LinkClient& client)
{
    std::lock_guard hold(client.mutex);
    return !client.resumeToken.empty();
}

void reconnectLoop(LinkClient& client, const TlsCredentials& credentials)
{
    std::uint64_t delay = reconnectFirstDelayMs;
    bool failing = false;
    std::uint64_t failureSince = 0;
    for (;;) {
        const bool welcomed = clientSession(client, credentials);
        if (client.stopRequested.load()) return;
        // A refusal, or a first connection that never got through, is final.
        if (client.status.load() > static_cast<std::int32_t>(ClientStatus::Unreachable) ||
            (!welcomed && !holdsResumeToken(client))) {
            endDisconnected(client, clientStatus(client));
            return;
        }
        const std::uint64_t now = platform::clockMillis(client.clock);
        if (!failing) {
            failing = true;
            failureSince = now;
        }
        if (now - failureSince > reconnectLimitMs) {
            endDisconnected(client, ClientStatus::Unreachable);
            return;
        }
        client.state = static_cast<std::int32_t>(ClientState::Reconnecting);
        postClientState(ClientState::Reconnecting, ClientStatus::Ok);
        waitUntil(client, now + delay);
        if (welcomed) {
            delay = reconnectFirstDelayMs;
            failureSince = platform::clockMillis(client.clock);
        } else {
            delay = std::min(delay * 2, reconnectLongestDelayMs);
        }
        if (client.stopRequested.load()) return;
    }
}

} // namespace

void postClientState(ClientState state, ClientStatus status)
{
    postLinkEvent(LinkEvent{LinkEventKind::ClientState, static_cast<std::int64_t>(state),
                            static_cast<std::int64_t>(status), 0, {}});
}

ClientState clientState(const LinkClient& client)
{
    return static_cast<ClientState>(client.state.load());
}

ClientStatus clientStatus(const LinkClient& client)
{
    return static_cast<ClientStatus>(client.status.load());
}

std::u16string clientTlsVersion(LinkClient& client)
{
    std::lock_guard hold(client.mutex);
    return client.tlsVersionText;
}

std::string canonicalInvitationCode(std::string_view code)
{
    std::string canonical(code);
    std::erase(canonical, ' ');
    return canonical;
}

void clientThread(LinkClient& client)
{
    TlsCredentials credentials;
    if (!acquireTlsCredentials(nullptr, false, credentials)) {
        endDisconnected(client, ClientStatus::Unreachable);
        return;
    }
    reconnectLoop(client, credentials);
    freeTlsCredentials(credentials);
}

bool startClient(LinkClient& client)
{
    if (client.running.load()) return true;
    if (!platform::openWakeEvent(client.commandEvent)) return false;
    client.stopRequested = 0;
    client.state = static_cast<std::int32_t>(ClientState::Connecting);
    client.status = static_cast<std::int32_t>(ClientStatus::Ok);
    client.denied = 0;
    // What an earlier session was given does not carry over to this host.
    client.role = -1;
    client.peerId = 0;
    client.rttMs = -1;
    client.retryAtMs = -1;
    {
        std::lock_guard hold(client.mutex);
        platform::wipeText(client.resumeToken);
        client.tlsVersionText.clear();
        client.tlsVersionText.push_back(u'?'); // g++ 12 misreads an assignment of u"?" here at -O3
    }
    client.threadFailure = nullptr;
    client.running = 1;
    client.thread = std::thread([&client] {
        try {
            clientThread(client);
        } catch (...) {
            client.threadFailure = std::current_exception();
        }
    });
    return true;
}

void stopClient(LinkClient& client)
{
    if (!client.running.load()) return;
    // The lines queued so far go first, and BYE once, as the last. The stop is marked first: a BYE
    // sent before it would let the host's close look like a lost connection, and the thread would
    // start reconnecting.
    client.stopRequested = 1;
    queueClientLine(client, "BYE");
    platform::signalWakeEvent(client.commandEvent);
    if (client.thread.joinable()) client.thread.join();
    platform::closeWakeEvent(client.commandEvent);
    client.running = 0;
    client.state = static_cast<std::int32_t>(ClientState::Idle);
    client.retryAtMs = -1;
    {
        std::lock_guard hold(client.mutex);
        platform::wipeText(client.resumeToken);
        client.outgoingLines.clear();
    }
    if (client.threadFailure) std::rethrow_exception(std::exchange(client.threadFailure, nullptr));
}

void queueClientLine(LinkClient& client, std::string line)
{
    {
        std::lock_guard hold(client.mutex);
        if (client.outgoingLines.size() < clientQueueLimit) client.outgoingLines.push_back(std::move(line));
    }
    if (client.commandEvent.fd >= 0) platform::signalWakeEvent(client.commandEvent);
}
