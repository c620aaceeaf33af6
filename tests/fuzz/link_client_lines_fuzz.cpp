// What the Link client reads from the host, as its connection takes it: frames in two pieces,
// each message handed to the client until one ends the connection. Whatever arrives, the client
// keeps a role, a peer id and a resume token of their ranges, measures no negative round trip,
// welcomes at most once and hands the UI only whole messages after WELCOME.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "link/link_client.h"
#include "link/link_events.h"
#include "link/link_framing.h"
#include "tests/support/link_client_rounds.h"

namespace {

void checkClient(LinkClient& client, const ClientConnection& connection)
{
    if (!clientFieldsHold(client, connection) || !clientEventsHold(connection)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static LinkClient client;
    client.role = -1;
    client.peerId = 0;
    client.rttMs = -1;
    client.denied = 0;
    client.resumeToken.clear();
    platform::setManualClock(client.clock, 1'000'000'000'000);
    takeLinkEvents();

    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = size == 0 ? 0 : data[0] % (size + 1);
    ClientConnection connection;
    std::string buffer;
    for (const std::string& piece : {input.substr(0, split), input.substr(split)}) {
        buffer += piece;
        std::string payload;
        while (!connection.tls.failed && takeFrame(buffer, payload) == frameTaken) {
            const bool welcomedBefore = connection.welcomed;
            handleHostMessage(client, connection, payload);
            if (welcomedBefore && !connection.welcomed) std::abort();
            checkClient(client, connection);
        }
    }
    return 0;
}
