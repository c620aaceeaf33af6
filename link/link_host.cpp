#include "link/link_host.h"

#include <functional>
#include <stdexcept>

#include "link/link_feed.h"
#include "link/link_host_thread.h"
#include "platform/crypto/crypto_basics.h"

LinkHost linkHost;

namespace {

constexpr std::size_t maxQueuedCommands = 4096;
constexpr int listenBacklog = 64;
constexpr std::int32_t linkPortCount = lastLinkPort - firstLinkPort + 1;

// The first of the host's ports that can be bound: 127.0.0.1 alone, or one dual-stack socket
// for the local network. False when none can.
bool openListener(LinkHost& host)
{
    const bool localOnly = host.localOnly.load() != 0;
    const platform::AddressFamily family = localOnly ? platform::AddressFamily::IPv4 : platform::AddressFamily::IPv6;
    for (std::int32_t port = host.firstPort; port < host.firstPort + linkPortCount; ++port) {
        platform::SocketHandle socket = platform::openTcpSocket(family);
        if (socket == platform::invalidSocket) return false;
        const auto portNumber = static_cast<std::uint16_t>(port);
        const platform::SocketAddress address =
            localOnly ? platform::loopbackAddress(family, portNumber) : platform::anyAddress(family, portNumber);
        if ((localOnly || platform::setDualStack(socket)) && platform::bindAndListen(socket, address, listenBacklog)) {
            host.listenSocket = socket;
            host.port = port;
            return true;
        }
        platform::closeSocket(socket);
    }
    return false;
}

void closeAllPeers(LinkHost& host)
{
    for (const std::unique_ptr<LinkPeer>& peer : host.peers) {
        platform::wipeText(peer->resumeToken);
        closeTlsChannel(peer->tls);
        platform::closeSocket(peer->socket);
    }
    host.peers.clear();
}

} // namespace

bool startHost(LinkHost& host)
{
    if (host.running.load() != 0) return true;
    host.addressMap.clear();
    host.livePolicy = LivePolicy::Nobody;
    host.failure = static_cast<std::int32_t>(HostFailure::None);

    if (!createHostCertificate(host.certificate) || !acquireTlsCredentials(&host.certificate, true, host.credentials)) {
        teardownHost(host);
        host.failure = static_cast<std::int32_t>(HostFailure::Certificate);
        return false;
    }
    host.credentialsValid = 1;
    try {
        newSessionSecrets(host.secrets, host.clock);
    } catch (const std::runtime_error&) {
        teardownHost(host);
        host.failure = static_cast<std::int32_t>(HostFailure::Certificate);
        return false;
    }
    host.stopRequested = 0;
    if (!platform::openWakeEvent(host.commandEvent) || !openListener(host)) {
        teardownHost(host);
        host.failure = static_cast<std::int32_t>(HostFailure::Listen);
        return false;
    }
    host.threadFailure = nullptr;
    host.lastPingTick = platform::clockMillis(host.clock);
    startRulesWorker(host.rules, host.engine, host.commandEvent);
    host.running = 1;
    host.thread = std::thread(hostNetworkLoop, std::ref(host));
    return true;
}

void stopHost(LinkHost& host)
{
    if (host.running.load() == 0) return;
    host.stopRequested = 1;
    platform::signalWakeEvent(host.commandEvent);
    if (host.thread.joinable()) host.thread.join();
    teardownHost(host);
    host.running = 0;
    {
        std::lock_guard hold(host.mutex);
        host.peerList.clear();
        host.commandQueue.clear();
        host.publishedText.clear();
        host.publishedRevision = -1;
    }
    if (host.threadFailure) std::rethrow_exception(std::exchange(host.threadFailure, nullptr));
}

void teardownHost(LinkHost& host)
{
    clearLiveBoards();
    closeAllPeers(host);
    platform::closeSocket(host.listenSocket);
    freeTlsCredentials(host.credentials);
    host.credentialsValid = 0;
    freeHostCertificate(host.certificate);
    clearSessionSecrets(host.secrets);
    host.port = 0;
    host.liveGames.clear();
    for (ResumeEntry& entry : host.resumeMap) platform::wipeText(entry.token);
    host.resumeMap.clear();
    host.history.clear();
    host.deltaCache.clear();
    host.deltaCacheRevision = -1;
    host.changedGames.clear();
    // The worker ends after the query it runs, then the engine is the host's again.
    stopRulesWorker(host.rules);
    host.pendingGames.clear();
    stopEngineProcess(host.engine.fairy);
    host.engine.fairyVariant = -1;
    platform::closeWakeEvent(host.commandEvent);
}

void queueHostCommand(LinkHost& host, std::string line)
{
    {
        std::lock_guard hold(host.mutex);
        if (host.commandQueue.size() < maxQueuedCommands) host.commandQueue.push_back(std::move(line));
    }
    platform::signalWakeEvent(host.commandEvent);
}

std::vector<PeerInfo> connectedPeers(LinkHost& host)
{
    std::lock_guard hold(host.mutex);
    return host.peerList;
}

bool isLinkHosting(const LinkHost& host)
{
    return host.running.load() != 0;
}
