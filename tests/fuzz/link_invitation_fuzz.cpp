// Pasted invitations: a refused text changes nothing; an accepted one names a numeric host of
// the allowed characters, a port in range and the pin of a code that decodes and re-encodes
// to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "link/link_codecs.h"
#include "link/link_invitation.h"

namespace {

struct Target {
    std::string hostAddress;
    std::int32_t port = 0;
    std::string invitationCodeText;
    std::string fingerprintPrefix;
};

Target targetOf(const LinkClient& client)
{
    return {client.hostAddress, client.port, client.invitationCodeText, client.fingerprintPrefix};
}

bool sameClient(const LinkClient& a, const Target& b)
{
    return a.hostAddress == b.hostAddress && a.port == b.port && a.invitationCodeText == b.invitationCodeText &&
           a.fingerprintPrefix == b.fingerprintPrefix;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Half the runs start with a host already known, as after an earlier join.
    LinkClient client;
    if (size > 0 && data[0] % 2 == 1) {
        client.hostAddress = "10.1.2.3";
        client.port = 47103;
    }
    const Target before = targetOf(client);
    if (!parseInvitation(client, text)) {
        if (!sameClient(client, before)) std::abort();
    } else {
        if (client.hostAddress.empty() || client.hostAddress.size() > 64) std::abort();
        if (client.hostAddress.find_first_not_of("0123456789abcdefABCDEF.:%") != std::string::npos) std::abort();
        if (client.port < 1 || client.port > 65535) std::abort();
        if (client.invitationCodeText.find(' ') != std::string::npos) std::abort();
        std::string bytes;
        if (!base32Decode(client.invitationCodeText, invitationCodeBytes, bytes)) std::abort();
        if (bytes.substr(0, fingerprintPrefixBytes) != client.fingerprintPrefix) std::abort();
    }

    // The decoder alone, at the invitation's length and at the input's own.
    for (std::size_t expected : {invitationCodeBytes, size * 5 / 8}) {
        std::string bytes;
        if (!base32Decode(text, expected, bytes)) continue;
        std::string again;
        if (bytes.size() != expected || !base32Decode(base32Encode(bytes), expected, again) || again != bytes)
            std::abort();
    }
    return 0;
}
