// The joining side of Link: one global linkClient holds the host a pasted invitation names and
// a thread that connects to it over TCP and TLS, checks the host's certificate against the
// invitation, greets with HELLO (RESUME after a dropped connection), keeps the connection alive,
// sends the lines the UI thread queues and hands every other message to the UI thread as a
// ClientLine event. It reconnects on its own for two minutes when an established connection drops.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "link/link_types.h"
#include "link/tls_channel.h"
#include "platform/monotonic_clock.h"
#include "platform/net/socket_wait.h"

enum class ClientState : std::int32_t { Idle = 0, Connecting = 1, Connected = 2, Reconnecting = 3, Disconnected = 4 };

// Why the last attempt ended; everything above Unreachable is a refusal that stops reconnecting.
enum class ClientStatus : std::int32_t {
    Ok = 0,
    Unreachable = 1,  // no connection, TLS failure, greeting too slow, or reconnecting given up
    Refused = 2,      // the certificate does not match the invitation, or DENY code, refused or unknown
    Expired = 3,
    Full = 4,
    WrongVersion = 5,
    Removed = 6,
};

inline constexpr std::size_t clientQueueLimit = 512;
inline constexpr std::uint64_t reconnectFirstDelayMs = 500;
inline constexpr std::uint64_t reconnectLongestDelayMs = 8000;
inline constexpr std::uint64_t reconnectLimitMs = 120'000;

struct LinkClient {
    std::thread thread;
    std::mutex mutex;                  // guards outgoingLines, resumeToken and tlsVersionText
    platform::WakeEvent commandEvent;  // a line was queued, a stop was asked, or a test moved the clock
    std::atomic<std::uint8_t> stopRequested{0};
    // Set by startClient and cleared by stopClient: this computer has joined or is trying to.
    std::atomic<std::uint8_t> running{0};
    std::atomic<std::int32_t> state{0};  // ClientState
    std::atomic<std::int32_t> status{0}; // ClientStatus
    std::atomic<std::uint8_t> denied{0}; // a DENY came since startClient
    // From the invitation; the UI thread writes them only while the client does not run.
    std::string hostAddress;           // numeric address, without brackets
    std::int32_t port = firstLinkPort; // 1..65535
    std::string invitationCodeText;    // the code as typed, blanks removed
    std::string fingerprintPrefix;     // 16 bytes the host's certificate digest must begin with
    std::u16string alias;              // sent in HELLO
    std::string resumeToken;           // 32 characters from WELCOME; empty until welcomed
    std::u16string tlsVersionText;     // "TLS 1.3", "TLS 1.2" or "?"
    std::atomic<std::int32_t> role{-1}; // LinkRole from WELCOME
    std::atomic<std::int32_t> peerId{0};
    std::deque<std::string> outgoingLines; // oldest first, at most clientQueueLimit
    std::atomic<std::int32_t> rttMs{-1};
    // When the next attempt starts while reconnecting (ms of clock); -1 when none waits.
    std::atomic<std::int64_t> retryAtMs{-1};
    // The time every timer and PING reads; tests make it manual and wake the thread after moving it.
    platform::MonotonicClock clock;
    // An exception that escaped the client thread, rethrown by stopClient on the UI thread.
    std::exception_ptr threadFailure;
};

extern LinkClient linkClient;

// UI thread. Starts the thread towards the invitation's host (true at once when running). The
// role and the round trip of an earlier session are forgotten.
bool startClient(LinkClient& client);
// UI thread. Sends BYE when connected, ends the thread and empties the queue; nothing unless running.
void stopClient(LinkClient& client);
// UI thread. Queues one line (header, optionally a line feed and a body) for the host; dropped
// silently while clientQueueLimit wait.
void queueClientLine(LinkClient& client, std::string line);

ClientState clientState(const LinkClient& client);
ClientStatus clientStatus(const LinkClient& client);
std::u16string clientTlsVersion(LinkClient& client);

// What HELLO carries of a code as typed: every blank removed, so that it stays one field.
std::string canonicalInvitationCode(std::string_view code);

// ---- One connection, for the thread and for tests that hand it messages --------------------------

struct ClientConnection {
    TlsChannel tls;
    bool welcomed = false;     // a WELCOME was accepted on this connection
    bool greetingSent = false;
    bool byeSent = false;      // the last line this connection sends
    std::uint64_t connectTick = 0;  // ms of the client's clock
    std::uint64_t lastPingTick = 0;
    std::uint64_t lastReceiveTick = 0;
};

// One message from the host: answers PINGs, measures PONGs, accepts WELCOME, takes DENY, and
// hands everything else after WELCOME to the UI thread. Sets the channel's failed to end the
// connection.
void handleHostMessage(LinkClient& client, ClientConnection& connection, std::string_view payload);

// One round of a connection once its socket has been read (ended: the host closed it): the
// handshake, the check of the host's certificate, the greeting, the host's messages, the queued
// lines, the PING and the timers. Leaves what is to be sent in the channel's cipherOut; sets the
// channel's failed to end the connection.
void runClientRound(LinkClient& client, ClientConnection& connection, bool ended);

// The thread body and one connection from connect to close (whether it was welcomed).
void clientThread(LinkClient& client);
bool clientSession(LinkClient& client, const TlsCredentials& credentials);
