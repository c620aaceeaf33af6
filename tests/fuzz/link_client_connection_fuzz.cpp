// One connection of the Link client against a hostile host, round by round as the client thread
// runs it, with the real TLS channel in memory. The first byte sets the scene:
//  - even: the host's TLS handshake is tampered with: the rest is spliced into the host's first
//    flight at an offset (the second byte), or replaces it when that offset is 255;
//  - odd: the handshake is real and the rest is what the host sends after it, messages separated
//    by NUL bytes. A message beginning "@flood N " is sent 64 x N times; "@raw " sends the rest
//    as plaintext without a frame; "@tick N" moves the client's clock N x 100 ms; "@welcome" is
//    a good WELCOME; "@page" is a TOURP page of 65,000 bytes; every other message goes framed as
//    it stands; the host sends 4 MiB in all at the most. Bit 1 of the first byte: the UI takes the
//    events after every round.
// Whatever the host sends, the client greets only a host its invitation names, keeps its role,
// peer id and token within their ranges, never holds more than 2 MiB of unsent output nor more
// queued events than their limits allow, hands the UI only whole messages after WELCOME, and a
// DENY ends the connection with the token gone.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "link/link_client.h"
#include "link/link_codecs.h"
#include "link/link_events.h"
#include "link/link_framing.h"
#include "link/link_invitation.h"
#include "platform/monotonic_clock.h"
#include "tests/support/link_client_rounds.h"

namespace {

constexpr std::int64_t startMicros = 1'000'000'000'000;
constexpr std::size_t pageBytes = 65'000;
// What the host sends in one run at the most: enough to pass the client's output limit, little
// enough for many runs a second.
constexpr std::size_t hostBytesLimit = 4 << 20;
// What one more line can add to the output after the limit was checked.
constexpr std::size_t lastLineBytes = 1024;

struct Scene {
    ChannelPair pair;
    LinkClient client;
    std::size_t hostBytes = 0; // what the host sent in this run
};

Scene& sharedScene()
{
    static Scene* scene = [] {
        auto* made = new Scene;
        if (!prepareCredentials(made->pair)) std::abort();
        made->client.fingerprintPrefix = made->pair.host.fingerprint.substr(0, fingerprintPrefixBytes);
        made->client.invitationCodeText = base32Encode(made->client.fingerprintPrefix + std::string(16, '\x11'));
        made->client.alias = u"Ann";
        return made;
    }();
    return *scene;
}

void resetClient(LinkClient& client)
{
    client.role = -1;
    client.peerId = 0;
    client.rttMs = -1;
    client.denied = 0;
    client.status = 0;
    client.state = static_cast<std::int32_t>(ClientState::Connecting);
    client.resumeToken.clear();
    client.outgoingLines.clear();
    platform::setManualClock(client.clock, startMicros);
}

bool greetingMayGo(const Scene& scene, const ClientConnection& connection)
{
    const TlsChannel& tls = connection.tls;
    return tls.established != 0 && tls.peerCertHash.size() == 32 &&
           tls.peerCertHash.compare(0, fingerprintPrefixBytes, scene.client.fingerprintPrefix) == 0;
}

void checkClient(Scene& scene, const ClientConnection& connection, bool drain)
{
    if (!clientFieldsHold(scene.client, connection)) std::abort();
    if (connection.greetingSent && !greetingMayGo(scene, connection)) std::abort();
    if (connection.tls.cipherOut.size() > maxUnsentBytes + lastLineBytes) std::abort();
    if (connection.tls.plainIn.size() > plainLimitBytes + maxFramePayload) std::abort();
    const LinkEventQueueSize queued = linkEventQueueSize();
    if (queued.bytes > linkEventByteLimit || queued.events > linkEventDropThreshold + 1) std::abort();
    if (drain && !clientEventsHold(connection)) std::abort();
}

// The host's bytes for one scripted message, encrypted by its side of the channel.
void sendScripted(Scene& scene, std::string message)
{
    TlsChannel& host = scene.pair.server;
    if (message.starts_with("@raw ")) {
        scene.hostBytes += message.size();
        tlsEncrypt(host, message.substr(5));
        return;
    }
    std::size_t copies = 1;
    if (message.starts_with("@flood ")) {
        const std::size_t space = message.find(' ', 7);
        std::int64_t count = 0;
        if (space == std::string::npos || !parseBoundedInt(message.substr(7, space - 7), 1, 64, count)) return;
        copies = 64 * static_cast<std::size_t>(count);
        message.erase(0, space + 1);
    } else if (message == "@welcome") {
        message = "WELCOME 1 77 " + std::string(32, 'e');
    } else if (message == "@page") {
        message = "TOURP 3 0 0 2\n" + std::string(pageBytes, 'p');
    }
    // The copies go out together, as a host writing as fast as it can would send them, within
    // what the run may send in all.
    const std::string frame = framePayload(message);
    copies = std::min(copies, (plainLimitBytes + frame.size() - 1) / frame.size());
    const std::size_t room = scene.hostBytes < hostBytesLimit ? hostBytesLimit - scene.hostBytes : 0;
    copies = std::min(copies, room / frame.size());
    std::string frames;
    frames.reserve(copies * frame.size());
    for (std::size_t i = 0; i < copies; ++i) frames += frame;
    scene.hostBytes += frames.size();
    tlsEncrypt(host, frames);
}

void established(Scene& scene, ClientConnection& connection, std::string_view script, bool drain)
{
    if (!handshakeInMemory(connection.tls, scene.pair.server)) std::abort();
    runClientRound(scene.client, connection, false);
    checkClient(scene, connection, drain);
    // The greeting named the invitation's code and alias, and nothing came before it.
    shuttle(connection.tls, scene.pair.server);
    tlsDecrypt(scene.pair.server);
    std::string payload;
    if (takeFrame(scene.pair.server.plainIn, payload) != frameTaken ||
        payload != "HELLO 1 " + scene.client.invitationCodeText + "\nAnn")
        std::abort();
    std::size_t start = 0;
    while (start <= script.size() && !connection.tls.failed) {
        const std::size_t end = std::min(script.find('\0', start), script.size());
        const std::string message(script.substr(start, end - start));
        start = end + 1;
        std::int64_t ticks = 0;
        if (message.starts_with("@tick ") && parseBoundedInt(message.substr(6), 0, 1000, ticks)) {
            platform::advanceClock(scene.client.clock, ticks * 100'000);
        } else {
            sendScripted(scene, message);
        }
        // The host never reads what the client answers; it sends no faster than the client reads.
        if (connection.tls.cipherIn.size() < 2 * plainLimitBytes) shuttle(scene.pair.server, connection.tls);
        runClientRound(scene.client, connection, false);
        checkClient(scene, connection, drain);
    }
}

void tamperedHandshake(Scene& scene, ClientConnection& connection, std::string_view bytes)
{
    if (bytes.empty()) return;
    const std::size_t at = static_cast<std::uint8_t>(bytes[0]);
    bytes.remove_prefix(1);
    tlsHandshakeStep(connection.tls);
    shuttle(connection.tls, scene.pair.server);
    tlsHandshakeStep(scene.pair.server);
    std::string flight = scene.pair.server.cipherOut;
    scene.pair.server.cipherOut.clear();
    if (at == 255) {
        flight = std::string(bytes);
    } else {
        flight.insert(std::min(at * 16, flight.size()), bytes);
    }
    // In two pieces, as two receives.
    const std::size_t split = flight.size() / 2;
    for (const std::string& piece : {flight.substr(0, split), flight.substr(split)}) {
        connection.tls.cipherIn += piece;
        runClientRound(scene.client, connection, false);
        checkClient(scene, connection, true);
        if (connection.tls.failed) break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    Scene& scene = sharedScene();
    resetClient(scene.client);
    resetChannels(scene.pair);
    scene.hostBytes = 0;
    takeLinkEvents();
    ClientConnection connection;
    connection.tls = std::move(scene.pair.client);
    connection.tls.pinPrefix = scene.client.fingerprintPrefix;
    const std::int64_t now = static_cast<std::int64_t>(platform::clockMillis(scene.client.clock));
    connection.connectTick = connection.lastPingTick = connection.lastReceiveTick = static_cast<std::uint64_t>(now);

    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        tamperedHandshake(scene, connection, rest);
    } else {
        established(scene, connection, rest, (data[0] & 2) != 0);
    }
    closeTlsChannel(connection.tls);
    takeLinkEvents();
    return 0;
}
