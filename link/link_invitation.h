// Invitations: "tovrin://" + address + ":" + port + "/" + the grouped 52-symbol code, shown by
// the host and pasted by a joining user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "link/link_client.h"

// The code's 32 bytes: the first half of the host certificate's SHA-256, then one role's secret.
inline constexpr std::size_t fingerprintPrefixBytes = 16;
inline constexpr std::size_t roleSecretBytes = 16;
inline constexpr std::size_t invitationCodeBytes = fingerprintPrefixBytes + roleSecretBytes;

// The invitation text for a grouped code: the address is "127.0.0.1" when the host serves this
// computer only or has no usable address, else this computer's first local address.
std::string invitationUrl(std::string_view groupedCode, bool localOnly, std::int32_t port);

// Reads a pasted invitation: the full text; the same without the scheme; host and port, or a
// host alone, then a blank and the code; a bracketed IPv6 literal with a port; or the code alone
// when a host is already known. Only numeric addresses. True when the client now names a host;
// a refused text changes nothing.
bool parseInvitation(LinkClient& client, std::string_view text);
