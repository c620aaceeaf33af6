// Scripted computers that join a Link host over real TCP connections on loopback and the real
// TLS channel, for the host's tests, its load test and the link-load tool. A peer is driven by
// the thread that owns it; waits end when the host answers or closes, and a patience limit
// only guards against a hung run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "link/link_codecs.h"
#include "link/link_framing.h"
#include "link/tls_channel.h"
#include "platform/clock.h"
#include "platform/net/socket_wait.h"
#include "platform/net/sockets.h"
#include "tests/support/link_channels.h"

inline constexpr int peerPatienceMs = 20000;

struct TestPeer {
    platform::SocketHandle socket = platform::invalidSocket;
    TlsChannel tls;
    bool ended = false; // the connection closed or failed

    TestPeer() = default;
    TestPeer(TestPeer&& other) noexcept
        : socket(std::exchange(other.socket, platform::invalidSocket)), tls(std::move(other.tls)), ended(other.ended)
    {
    }
    TestPeer& operator=(TestPeer&& other) noexcept
    {
        std::swap(socket, other.socket);
        std::swap(tls, other.tls);
        std::swap(ended, other.ended);
        return *this;
    }
    TestPeer(const TestPeer&) = delete;
    TestPeer& operator=(const TestPeer&) = delete;
    ~TestPeer()
    {
        closeTlsChannel(tls);
        platform::closeSocket(socket);
    }
};

// A loopback source address of its own for peer number index (127.0.x.y), so that many peers
// look like many computers to the host's per-address limits.
inline std::string peerSourceAddress(std::size_t index)
{
    return "127.0." + std::to_string(1 + index / 250) + "." + std::to_string(1 + index % 250);
}

// Waits until the socket can be read (or written, with wantWrite) or the time is up.
inline void waitForPeer(const TestPeer& peer, bool wantWrite, int limitMs)
{
    platform::SocketWait wait{peer.socket};
    wait.wantWrite = wantWrite;
    platform::waitForSockets({&wait, 1}, nullptr, limitMs);
}

// A TCP connection to the host at address:port (address "127.0.0.1" or "::1"), from source
// when one is given. False when it cannot be made.
inline bool connectPeer(TestPeer& peer, const std::string& address, std::uint16_t port, const std::string& source = {})
{
    platform::SocketAddress target;
    if (!platform::resolveNumericAddress(address, port, target)) return false;
    peer.socket = platform::openTcpSocket(target.family);
    if (peer.socket == platform::invalidSocket) return false;
    platform::SocketAddress local;
    if (!source.empty() &&
        !(platform::resolveNumericAddress(source, 0, local) && platform::bindLocal(peer.socket, local)))
        return false;
    const platform::ConnectStatus status = platform::startConnect(peer.socket, target);
    if (status == platform::ConnectStatus::Failed) return false;
    if (status == platform::ConnectStatus::InProgress) waitForPeer(peer, true, peerPatienceMs);
    return platform::connectSucceeded(peer.socket) && platform::setNoDelay(peer.socket);
}

// Sends what the channel has for the host and takes what arrived; marks the end of the connection.
inline void pumpPeer(TestPeer& peer)
{
    if (!peer.ended && !pumpSocket(peer.tls, peer.socket)) peer.ended = true;
}

// Sends what the channel holds for the host without reading anything back: a computer that
// has stopped reading.
inline void sendWithoutReading(TestPeer& peer)
{
    while (!peer.tls.cipherOut.empty()) {
        const platform::IoResult sent = platform::sendSome(peer.socket, peer.tls.cipherOut);
        if (sent.status == platform::IoStatus::Failed) peer.ended = true;
        if (sent.status != platform::IoStatus::Done) return;
        peer.tls.cipherOut.erase(0, sent.bytes);
    }
}

// Steps the peer's side of the handshake over its socket, client or server; true once established.
inline bool driveHandshake(TestPeer& peer)
{
    const std::uint64_t deadline = platform::monotonicMillis() + peerPatienceMs;
    while (!peer.tls.failed && !peer.ended && platform::monotonicMillis() < deadline) {
        pumpPeer(peer);
        tlsHandshakeStep(peer.tls);
        if (peer.tls.established) {
            pumpPeer(peer);
            return true;
        }
        if (peer.tls.cipherOut.empty()) waitForPeer(peer, false, peerPatienceMs);
    }
    return false;
}

// The client side of the handshake, pinning the host's certificate; true once established.
inline bool handshakePeer(TestPeer& peer, const TlsCredentials& credentials, std::string_view pin)
{
    peer.tls = TlsChannel{};
    peer.tls.credentials = &credentials;
    peer.tls.pinPrefix = std::string(pin);
    tlsHandshakeStep(peer.tls);
    return driveHandshake(peer);
}

// Frames, encrypts and sends one message; false when it could not all go out. (The host may
// have answered and closed already: nextPayload still has what came before the end.)
inline bool sendPayload(TestPeer& peer, std::string_view payload)
{
    if (!tlsEncrypt(peer.tls, framePayload(payload))) return false;
    const std::uint64_t deadline = platform::monotonicMillis() + peerPatienceMs;
    for (;;) {
        pumpPeer(peer);
        if (peer.ended || peer.tls.cipherOut.empty() || platform::monotonicMillis() >= deadline) break;
        waitForPeer(peer, true, peerPatienceMs);
    }
    return peer.tls.cipherOut.empty();
}

// Raw bytes after the TLS layer, for frames no honest sender makes.
inline bool sendPlaintext(TestPeer& peer, std::string_view bytes)
{
    if (!tlsEncrypt(peer.tls, bytes)) return false;
    pumpPeer(peer);
    return peer.tls.cipherOut.empty();
}

// The next message the host sent, or none when the connection ended first.
inline std::optional<std::string> nextPayload(TestPeer& peer)
{
    const std::uint64_t deadline = platform::monotonicMillis() + peerPatienceMs;
    std::string payload;
    for (;;) {
        if (peer.tls.established) tlsDecrypt(peer.tls);
        const int taken = takeFrame(peer.tls.plainIn, payload);
        if (taken == frameTaken) return payload;
        if (taken == frameTooLong || peer.ended || peer.tls.failed || platform::monotonicMillis() >= deadline)
            return std::nullopt;
        waitForPeer(peer, false, peerPatienceMs);
        pumpPeer(peer);
    }
}

// The next message that is not one of the host's own PINGs (which come whenever its clock has
// moved on five seconds).
inline std::optional<std::string> nextReply(TestPeer& peer)
{
    for (;;) {
        std::optional<std::string> payload = nextPayload(peer);
        if (!payload || !payload->starts_with("PING ")) return payload;
    }
}

// Every message until the host ends the connection; ended tells whether it did.
inline std::vector<std::string> readUntilClosed(TestPeer& peer)
{
    std::vector<std::string> messages;
    while (std::optional<std::string> payload = nextPayload(peer)) messages.push_back(std::move(*payload));
    return messages;
}

// A field of a message by index; empty when it has fewer.
inline std::string messageField(const std::string& payload, std::size_t index)
{
    LinkMessage message;
    if (!parseMessage(payload, message) || index >= message.fields.size()) return {};
    return message.fields[index];
}

// A number field of a message; -1 when it is missing or no number.
inline std::int64_t numberField(const std::string& payload, std::size_t index)
{
    std::int64_t value = -1;
    return parseBoundedInt(messageField(payload, index), INT64_MIN, INT64_MAX, value) ? value : -1;
}
