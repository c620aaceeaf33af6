// Bytes from the network into the host's TLS channel: as the first flight of a connection, or
// (odd first byte) as records after a completed handshake. The channel may fail, never crash,
// and never hands out plaintext that was not encrypted by its peer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/support/link_channels.h"

namespace {

ChannelPair& sharedPair()
{
    // One certificate and one set of credentials for every run; fresh channels each time.
    static ChannelPair* pair = [] {
        auto* made = new ChannelPair;
        if (!prepareCredentials(*made)) std::abort();
        return made;
    }();
    return *pair;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ChannelPair& pair = sharedPair();
    resetChannels(pair);
    const std::string input(reinterpret_cast<const char*>(data), size);
    const bool afterHandshake = size > 0 && data[0] % 2 == 1;
    if (afterHandshake && !handshakeInMemory(pair.client, pair.server)) std::abort();

    // In two pieces, as two receives.
    const std::size_t split = size / 2;
    for (const std::string& piece : {input.substr(0, split), input.substr(split)}) {
        pair.server.cipherIn += piece;
        if (!pair.server.established) tlsHandshakeStep(pair.server);
        if (pair.server.established) tlsDecrypt(pair.server);
        if (pair.server.plainIn.size() > plainLimitBytes) std::abort();
        if (pair.server.failed) break;
    }
    // Forged records never decrypt to anything.
    if (afterHandshake && !pair.server.plainIn.empty()) std::abort();
    resetChannels(pair);
    return 0;
}
