#include "link/link_invitation.h"

#include <algorithm>

#include "core/text_util.h"
#include "link/link_addresses.h"
#include "link/link_codecs.h"
#include "platform/crypto/crypto_basics.h"

namespace {

constexpr std::string_view invitationScheme = "tovrin://";
constexpr std::string_view loopbackText = "127.0.0.1";
constexpr std::size_t longestHostText = 64;
constexpr std::string_view hostCharacters = "0123456789abcdefABCDEF.:%";

struct InvitationParts {
    std::string host;
    std::string code;
};

InvitationParts splitInvitation(std::string text)
{
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    if (text.starts_with(invitationScheme)) text.erase(0, invitationScheme.size());
    InvitationParts parts;
    const std::size_t slash = text.find('/');
    if (slash != std::string::npos) {
        parts.host = text.substr(0, slash);
        parts.code = text.substr(slash + 1);
    } else {
        std::vector<std::string> pieces = splitString(text, ' ');
        if (pieces.size() >= 2) parts.host = pieces[0];
        if (!pieces.empty()) parts.code = pieces[pieces.size() >= 2 ? 1 : 0];
    }
    return parts;
}

// What an invitation sets of the client, worked on apart so that a refused text changes nothing.
struct InvitationTarget {
    std::string hostAddress;
    std::int32_t port = firstLinkPort;
};

// Host and optional port of the host part into target; false for a bad port or host.
bool readHostPart(const std::string& hostPart, InvitationTarget& client)
{
    const std::size_t lastColon = hostPart.rfind(':');
    const std::size_t bracket = hostPart.rfind(']');
    bool hasPort;
    if (bracket == std::string::npos) {
        // One colon separates the port; more mean an IPv6 literal without one.
        hasPort = lastColon != std::string::npos && hostPart.find(':') == lastColon;
    } else {
        hasPort = lastColon != std::string::npos && lastColon > bracket;
    }
    std::string host = hostPart;
    if (hasPort) {
        std::int64_t port = 0;
        if (!parseBoundedInt(std::string_view(hostPart).substr(lastColon + 1), 1, 65535, port)) return false;
        client.port = static_cast<std::int32_t>(port);
        host = hostPart.substr(0, lastColon);
    }
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host.size() > longestHostText || host.find_first_not_of(hostCharacters) != std::string::npos) return false;
    client.hostAddress = host;
    return true;
}

} // namespace

std::string invitationUrl(std::string_view groupedCode, bool localOnly, std::int32_t port)
{
    std::string address(loopbackText);
    if (!localOnly) {
        const std::vector<std::string> addresses = localAddresses();
        if (!addresses.empty()) address = addresses.front();
    }
    return std::string(invitationScheme) + address + ":" + std::to_string(port) + "/" + std::string(groupedCode);
}

bool parseInvitation(LinkClient& client, std::string_view text)
{
    InvitationParts parts = splitInvitation(std::string(text));
    // The code goes out as one field of HELLO, so blanks typed between its groups are dropped.
    std::erase(parts.code, ' ');
    std::string bytes;
    if (!base32Decode(parts.code, invitationCodeBytes, bytes)) {
        platform::wipeText(bytes);
        platform::wipeText(parts.code);
        return false;
    }
    // Worked on a copy so that a refused text leaves the client as it was.
    InvitationTarget parsed{client.hostAddress, client.port};
    const bool ok = (parts.host.empty() || readHostPart(parts.host, parsed)) && !parsed.hostAddress.empty();
    if (ok) {
        client.hostAddress = std::move(parsed.hostAddress);
        client.port = parsed.port;
        platform::wipeText(client.invitationCodeText);
        platform::wipeText(client.fingerprintPrefix);
        client.invitationCodeText = parts.code;
        client.fingerprintPrefix = bytes.substr(0, fingerprintPrefixBytes);
    }
    platform::wipeText(bytes);
    platform::wipeText(parts.code);
    return ok;
}
