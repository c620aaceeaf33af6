// The joining side of Link. For now the record holds the target a pasted invitation names;
// the client's connection and its state join it when the client is built.
#pragma once

#include <cstdint>
#include <string>

#include "link/link_types.h"

struct LinkClient {
    std::string hostAddress;                 // numeric address, without brackets
    std::int32_t port = firstLinkPort;       // 1..65535
    std::string invitationCodeText;          // the code as typed, blanks removed; HELLO carries it
    std::string fingerprintPrefix;           // 16 bytes the host's certificate digest must begin with
};
