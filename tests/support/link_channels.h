// Both ends of a Link TLS channel for tests and benchmarks: the host's server side and a
// joining client, talking in memory (bytes handed across directly) or over a loopback TCP
// connection pumped by one thread.
#pragma once

#include <string>

#include "link/host_certificate.h"
#include "link/link_framing.h"
#include "link/tls_channel.h"
#include "platform/net/socket_wait.h"
#include "platform/net/sockets.h"

struct ChannelPair {
    HostCertificate host;
    TlsCredentials serverCredentials;
    TlsCredentials clientCredentials;
    TlsChannel server;
    TlsChannel client;
};

// Makes the host certificate and both credentials once; fresh channels for each connection.
inline bool prepareCredentials(ChannelPair& pair)
{
    return createHostCertificate(pair.host) && acquireTlsCredentials(&pair.host, true, pair.serverCredentials) &&
           acquireTlsCredentials(nullptr, false, pair.clientCredentials);
}

inline void resetChannels(ChannelPair& pair)
{
    closeTlsChannel(pair.server);
    closeTlsChannel(pair.client);
    pair.server = TlsChannel{};
    pair.server.credentials = &pair.serverCredentials;
    pair.server.isServer = 1;
    pair.client = TlsChannel{};
    pair.client.credentials = &pair.clientCredentials;
}

// What one side has written arrives at the other.
inline void shuttle(TlsChannel& from, TlsChannel& to)
{
    to.cipherIn += from.cipherOut;
    from.cipherOut.clear();
}

// The handshake in memory; true when both ends are established.
inline bool handshakeInMemory(TlsChannel& client, TlsChannel& server)
{
    tlsHandshakeStep(client);
    for (int round = 0; round < 16 && !client.failed && !server.failed; ++round) {
        shuttle(client, server);
        tlsHandshakeStep(server);
        shuttle(server, client);
        tlsHandshakeStep(client);
        if (client.established && server.established) return true;
    }
    return false;
}

// One framed connection end over a socket: sends as much of cipherOut as the socket takes,
// then receives what is waiting into cipherIn. False when the socket failed or closed.
inline bool pumpSocket(TlsChannel& channel, platform::SocketHandle socket)
{
    while (!channel.cipherOut.empty()) {
        const platform::IoResult sent = platform::sendSome(socket, channel.cipherOut);
        if (sent.status == platform::IoStatus::WouldBlock) break;
        if (sent.status != platform::IoStatus::Done) return false;
        channel.cipherOut.erase(0, sent.bytes);
    }
    char buffer[16384];
    for (;;) {
        const platform::IoResult got = platform::receiveSome(socket, buffer, sizeof buffer);
        if (got.status == platform::IoStatus::WouldBlock) return true;
        if (got.status != platform::IoStatus::Done) return false;
        channel.cipherIn.append(buffer, got.bytes);
    }
}

// A TCP connection over 127.0.0.1 to a listener on a free port.
struct LoopbackSockets {
    platform::SocketHandle listener = platform::invalidSocket;
    platform::SocketHandle client = platform::invalidSocket;
    platform::SocketHandle server = platform::invalidSocket;
};

inline bool openListener(LoopbackSockets& sockets)
{
    sockets.listener = platform::openTcpSocket(platform::AddressFamily::IPv4);
    return sockets.listener != platform::invalidSocket &&
           platform::bindAndListen(sockets.listener, platform::loopbackAddress(platform::AddressFamily::IPv4, 0), 16);
}

inline bool connectLoopback(LoopbackSockets& sockets)
{
    const std::uint16_t port = platform::boundAddress(sockets.listener).port;
    sockets.client = platform::openTcpSocket(platform::AddressFamily::IPv4);
    if (platform::startConnect(sockets.client, platform::loopbackAddress(platform::AddressFamily::IPv4, port)) ==
        platform::ConnectStatus::Failed)
        return false;
    platform::SocketWait wait{sockets.listener};
    platform::waitForSockets({&wait, 1}, nullptr, 10000);
    platform::SocketAddress peer;
    sockets.server = platform::acceptConnection(sockets.listener, peer);
    return sockets.server != platform::invalidSocket && platform::setNoDelay(sockets.client) &&
           platform::setNoDelay(sockets.server);
}

inline void closeConnection(LoopbackSockets& sockets)
{
    platform::closeSocket(sockets.client);
    platform::closeSocket(sockets.server);
}

// Waits until either socket has something to read (or 10 s pass).
inline void waitForEither(const LoopbackSockets& sockets)
{
    platform::SocketWait waits[2] = {{sockets.client}, {sockets.server}};
    platform::waitForSockets(waits, nullptr, 10000);
}

// The handshake over the sockets, one thread driving both ends.
inline bool handshakeOverLoopback(ChannelPair& pair, const LoopbackSockets& sockets)
{
    tlsHandshakeStep(pair.client);
    while (!pair.client.failed && !pair.server.failed) {
        const std::size_t waiting = pair.client.cipherIn.size() + pair.server.cipherIn.size();
        if (!pumpSocket(pair.client, sockets.client) || !pumpSocket(pair.server, sockets.server)) return false;
        const bool arrived = pair.client.cipherIn.size() + pair.server.cipherIn.size() > waiting;
        tlsHandshakeStep(pair.server);
        tlsHandshakeStep(pair.client);
        if (pair.client.established && pair.server.established) {
            return pumpSocket(pair.client, sockets.client) && pumpSocket(pair.server, sockets.server);
        }
        const bool toSend = !pair.client.cipherOut.empty() || !pair.server.cipherOut.empty();
        if (!arrived && !toSend) waitForEither(sockets);
    }
    return false;
}

// Sends count copies of one frame from client to server and takes them off at the server;
// true when every one arrived whole. Ciphertext waiting to be sent is kept below the
// plaintext limit, as a real sender would.
inline bool sendFramesOverLoopback(ChannelPair& pair, const LoopbackSockets& sockets, const std::string& frame,
                                   std::size_t count)
{
    std::size_t sent = 0;
    std::size_t received = 0;
    std::string payload;
    while (received < count) {
        while (sent < count && pair.client.cipherOut.size() < plainLimitBytes) {
            if (!tlsEncrypt(pair.client, frame)) return false;
            ++sent;
        }
        if (!pumpSocket(pair.client, sockets.client) || !pumpSocket(pair.server, sockets.server)) return false;
        tlsDecrypt(pair.server);
        if (pair.server.failed) return false;
        while (takeFrame(pair.server.plainIn, payload) == frameTaken) {
            if (payload.size() + frameLengthBytes != frame.size()) return false;
            ++received;
        }
        const bool allSent = sent == count && pair.client.cipherOut.empty();
        if (received < count && allSent && pair.server.cipherIn.empty()) waitForEither(sockets);
    }
    return true;
}
