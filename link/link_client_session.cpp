// One connection of the Link client, from connect to close, and what it does with each message
// from the host.
#include <algorithm>
#include <array>
#include <climits>
#include <deque>
#include <utility>

#include "core/text_util.h"
#include "link/link_client_thread.h"
#include "link/link_codecs.h"
#include "link/link_events.h"
#include "link/link_framing.h"
#include "link/link_invitation.h"
#include "platform/crypto/crypto_basics.h"
#include "platform/net/sockets.h"

namespace {

constexpr std::uint64_t connectLimitMs = 5000;
constexpr std::uint64_t greetingLimitMs = 10'000;
constexpr std::uint64_t silenceLimitMs = 30'000;
constexpr std::uint64_t pingIntervalMs = 5000;
constexpr int readsPerRound = 16;
constexpr std::size_t readBytes = 16'384;
constexpr std::size_t readPauseBytes = 131'071;   // reading pauses while more ciphertext waits
constexpr std::size_t cipherLimitBytes = 262'144;
constexpr std::size_t sendChunkBytes = 65'536;
constexpr std::string_view protocolVersionText = "1";
constexpr std::size_t welcomeFields = 4;
constexpr std::int64_t highestPeerId = std::int64_t{1} << 30;
constexpr std::int64_t highestPongValue = std::int64_t{1} << 62;
constexpr std::size_t resumeTokenDigits = 32;

struct DenyReason {
    std::string_view word;
    ClientStatus status;
};
constexpr std::array<DenyReason, 4> denyReasons{{{"full", ClientStatus::Full},
                                                 {"expired", ClientStatus::Expired},
                                                 {"version", ClientStatus::WrongVersion},
                                                 {"removed", ClientStatus::Removed}}};

// Code, refused, an unknown word or none at all: a plain refusal.
ClientStatus statusOfDeny(const LinkMessage& message)
{
    if (message.fields.size() < 2) return ClientStatus::Refused;
    for (const DenyReason& reason : denyReasons)
        if (message.fields[1] == reason.word) return reason.status;
    return ClientStatus::Refused;
}

// A host that sends but never reads (PINGs to answer, say) would grow the unsent output without
// end: past the limit the connection is closed instead.
void sendLine(ClientConnection& connection, std::string_view line)
{
    if (connection.tls.cipherOut.size() > maxUnsentBytes) {
        connection.tls.failed = 1;
        return;
    }
    tlsEncrypt(connection.tls, framePayload(line));
}

void setStatus(LinkClient& client, ClientStatus status)
{
    client.status = static_cast<std::int32_t>(status);
}

void takeDeny(LinkClient& client, ClientConnection& connection, const LinkMessage& message)
{
    client.denied = 1;
    setStatus(client, statusOfDeny(message));
    {
        std::lock_guard hold(client.mutex);
        platform::wipeText(client.resumeToken);
    }
    connection.tls.failed = 1;
}

// A WELCOME whose fields do not hold is ignored: the host's join limit ends the connection.
void takeWelcome(LinkClient& client, ClientConnection& connection, const LinkMessage& message)
{
    const std::vector<std::string>& fields = message.fields;
    std::int64_t role = 0;
    std::int64_t peerId = 0;
    if (!parseBoundedInt(fields[1], 0, static_cast<std::int64_t>(linkRoleCount) - 1, role) ||
        !parseBoundedInt(fields[2], 0, highestPeerId, peerId) || fields[3].size() != resumeTokenDigits)
        return;
    {
        std::lock_guard hold(client.mutex);
        platform::wipeText(client.resumeToken);
        client.resumeToken = fields[3];
    }
    client.role = static_cast<std::int32_t>(role);
    client.peerId = static_cast<std::int32_t>(peerId);
    client.state = static_cast<std::int32_t>(ClientState::Connected);
    setStatus(client, ClientStatus::Ok);
    connection.welcomed = true;
    postClientState(ClientState::Connected, ClientStatus::Ok);
}

// The echo of one of our PINGs. A value ahead of the clock is no echo of ours and measures nothing.
void takePong(LinkClient& client, const std::string& field)
{
    std::int64_t sentMicros = 0;
    if (!parseBoundedInt(field, 0, highestPongValue, sentMicros)) return;
    const std::int64_t now = platform::clockMicros(client.clock);
    if (sentMicros > now) return;
    client.rttMs = static_cast<std::int32_t>(std::min<std::int64_t>((now - sentMicros) / 1000, INT32_MAX));
}

// Sends what the socket takes of the channel's output, in bounded chunks.
void flushClientOutput(ClientConnection& connection, platform::SocketHandle socket)
{
    std::string& out = connection.tls.cipherOut;
    while (!out.empty()) {
        const std::string_view chunk = std::string_view(out).substr(0, sendChunkBytes);
        const platform::IoResult sent = platform::sendSome(socket, chunk);
        if (sent.status == platform::IoStatus::WouldBlock) return;
        if (sent.status != platform::IoStatus::Done) {
            connection.tls.failed = 1;
            return;
        }
        out.erase(0, sent.bytes);
    }
}

// A connected, non-blocking TCP socket to the invitation's host, or invalidSocket.
platform::SocketHandle connectToHost(LinkClient& client)
{
    platform::SocketAddress address;
    if (client.port < 1 || client.port > 65535 ||
        !platform::resolveNumericAddress(client.hostAddress, static_cast<std::uint16_t>(client.port), address))
        return platform::invalidSocket;
    platform::SocketHandle socket = platform::openTcpSocket(address.family);
    if (socket == platform::invalidSocket) return socket;
    platform::setNoDelay(socket);
    platform::ConnectStatus status = platform::startConnect(socket, address);
    const std::uint64_t deadline = platform::clockMillis(client.clock) + connectLimitMs;
    while (status == platform::ConnectStatus::InProgress && !client.stopRequested.load()) {
        platform::SocketWait wait{socket};
        wait.wantWrite = true;
        const std::uint64_t now = platform::clockMillis(client.clock);
        if (now >= deadline) break;
        platform::waitForSockets({&wait, 1}, &client.commandEvent,
                                 static_cast<int>(std::min(deadline - now, clientWaitGranularityMs)));
        if (wait.writable || wait.broken) {
            status = platform::connectSucceeded(socket) ? platform::ConnectStatus::Connected
                                                        : platform::ConnectStatus::Failed;
        }
    }
    if (status != platform::ConnectStatus::Connected) platform::closeSocket(socket);
    return socket;
}

// Reads a bounded burst; false when the connection closed or failed.
bool receiveBurst(ClientConnection& connection, platform::SocketHandle socket, std::uint64_t now)
{
    std::array<char, readBytes> buffer;
    for (int read = 0; read < readsPerRound && connection.tls.cipherIn.size() <= readPauseBytes; ++read) {
        const platform::IoResult got = platform::receiveSome(socket, buffer.data(), buffer.size());
        if (got.status == platform::IoStatus::WouldBlock) break;
        if (got.status != platform::IoStatus::Done) return false;
        connection.tls.cipherIn.append(buffer.data(), got.bytes);
        connection.lastReceiveTick = now;
    }
    return connection.tls.cipherIn.size() <= cipherLimitBytes;
}

// The host's certificate against the invitation, checked before anything of it is sent.
bool hostMatchesInvitation(const LinkClient& client, const TlsChannel& channel)
{
    return channel.peerCertHash.size() == digestBytes && client.fingerprintPrefix.size() == fingerprintPrefixBytes &&
           constantTimeEquals(std::string_view(channel.peerCertHash).substr(0, fingerprintPrefixBytes),
                              client.fingerprintPrefix);
}

void sendGreeting(LinkClient& client, ClientConnection& connection)
{
    std::string greeting;
    {
        std::lock_guard hold(client.mutex);
        client.tlsVersionText = tlsVersionText(connection.tls);
        if (!client.resumeToken.empty()) {
            greeting = "RESUME " + std::string(protocolVersionText) + " " + client.resumeToken;
        } else {
            greeting = "HELLO " + std::string(protocolVersionText) + " " +
                       canonicalInvitationCode(client.invitationCodeText) + "\n" + toUtf8(client.alias);
        }
    }
    sendLine(connection, greeting);
    platform::wipeText(greeting);
    connection.greetingSent = true;
}

void sendQueuedLines(LinkClient& client, ClientConnection& connection)
{
    std::deque<std::string> lines;
    {
        std::lock_guard hold(client.mutex);
        lines.swap(client.outgoingLines);
    }
    for (const std::string& line : lines) {
        if (connection.byeSent) break;
        sendLine(connection, line);
        connection.byeSent = line == "BYE";
    }
}

void takeFrames(LinkClient& client, ClientConnection& connection)
{
    std::string payload;
    std::size_t offset = 0;
    while (!connection.tls.failed) {
        const int taken = takeFrameAt(connection.tls.plainIn, offset, payload);
        if (taken == frameTooLong) connection.tls.failed = 1;
        if (taken != frameTaken) break;
        handleHostMessage(client, connection, payload);
    }
    connection.tls.plainIn.erase(0, offset);
}

} // namespace

void handleHostMessage(LinkClient& client, ClientConnection& connection, std::string_view payload)
{
    LinkMessage message;
    if (!parseMessage(payload, message)) {
        connection.tls.failed = 1;
        return;
    }
    const std::string& kind = message.fields[0];
    if (kind == "DENY") return takeDeny(client, connection, message);
    if (!connection.welcomed) {
        if (kind == "WELCOME" && message.fields.size() >= welcomeFields) return takeWelcome(client, connection, message);
        connection.tls.failed = 1;
        return;
    }
    if (kind == "PING" && message.fields.size() >= 2) {
        // Only a number goes back: the echo keeps to the wire's decimal rule too.
        std::int64_t token = 0;
        if (parseBoundedInt(message.fields[1], 0, INT64_MAX, token)) sendLine(connection, "PONG " + message.fields[1]);
        return;
    }
    if (kind == "PONG" && message.fields.size() >= 2) return takePong(client, message.fields[1]);
    postLinkEvent(LinkEvent{LinkEventKind::ClientLine, 0, 0, 0, std::string(payload)});
}

void runClientRound(LinkClient& client, ClientConnection& connection, bool ended)
{
    TlsChannel& tls = connection.tls;
    if (!tls.established) {
        tlsHandshakeStep(tls);
        if (tls.pinRefused) setStatus(client, ClientStatus::Refused);
    }
    if (tls.established && !connection.greetingSent) {
        if (!hostMatchesInvitation(client, tls)) {
            setStatus(client, ClientStatus::Refused);
            tls.failed = 1;
            return;
        }
        sendGreeting(client, connection);
    }
    if (tls.established) tlsDecrypt(tls);
    std::uint64_t now = platform::clockMillis(client.clock);
    if (!connection.greetingSent && now - connection.connectTick > greetingLimitMs) {
        setStatus(client, ClientStatus::Unreachable);
        tls.failed = 1;
        return;
    }
    takeFrames(client, connection);
    if (ended) {
        tls.failed = 1;
        return;
    }
    // Lines queued before the greeting wait for it.
    if (connection.greetingSent && tls.established) sendQueuedLines(client, connection);
    now = platform::clockMillis(client.clock);
    if (connection.greetingSent && tls.established && now - connection.lastPingTick > pingIntervalMs) {
        sendLine(connection, "PING " + std::to_string(platform::clockMicros(client.clock)));
        connection.lastPingTick = now;
    }
    if (now - connection.lastReceiveTick > silenceLimitMs) tls.failed = 1;
}

bool clientSession(LinkClient& client, const TlsCredentials& credentials)
{
    platform::SocketHandle socket = connectToHost(client);
    if (socket == platform::invalidSocket) {
        if (!client.stopRequested.load()) setStatus(client, ClientStatus::Unreachable);
        return false;
    }
    ClientConnection connection;
    connection.tls.credentials = &credentials;
    // The channel refuses a host the invitation does not name as soon as its handshake completes.
    if (client.fingerprintPrefix.size() == fingerprintPrefixBytes) connection.tls.pinPrefix = client.fingerprintPrefix;
    tlsHandshakeStep(connection.tls);
    connection.connectTick = platform::clockMillis(client.clock);
    connection.lastPingTick = connection.connectTick;
    connection.lastReceiveTick = connection.connectTick;
    flushClientOutput(connection, socket);

    while (!client.stopRequested.load() && !connection.tls.failed) {
        platform::SocketWait wait{socket};
        wait.wantWrite = !connection.tls.cipherOut.empty();
        platform::waitForSockets({&wait, 1}, &client.commandEvent, static_cast<int>(clientWaitGranularityMs));
        // What came before the host closed is still read: a DENY is followed by the close.
        const bool ended = !receiveBurst(connection, socket, platform::clockMillis(client.clock));
        runClientRound(client, connection, ended);
        if (connection.tls.failed) break;
        flushClientOutput(connection, socket);
    }
    // A TLS failure before the host was even reached is no answer from it.
    if (connection.tls.failed && !connection.greetingSent && clientStatus(client) == ClientStatus::Ok)
        setStatus(client, ClientStatus::Unreachable);
    // A stop sends what was queued before it, then BYE once (stopClient queued it, unless the
    // queue was full).
    if (client.stopRequested.load() && connection.tls.established && !connection.tls.failed) {
        if (connection.greetingSent) sendQueuedLines(client, connection);
        if (!connection.byeSent) sendLine(connection, "BYE");
        flushClientOutput(connection, socket);
    }
    platform::closeSocket(socket);
    closeTlsChannel(connection.tls);
    return connection.welcomed;
}
