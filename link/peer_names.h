// The names joined computers are shown under. An alias comes from the joining computer as it
// likes; the host keeps what can be seen of it, and makes sure no two joined computers show
// names that look the same.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t peerNameUnits = 24;

// The name a joining alias becomes: its first 160 bytes (whole characters), without control,
// direction and other invisible formatting characters, trimmed and cut to peerNameUnits UTF-16
// units; "#" and the peer id when nothing is left.
std::u16string peerNameFromAlias(std::string_view alias, std::int32_t peerId);

// What a name looks like, as a key: marks, joiners and variation selectors gone, accented Latin
// letters, full-width forms and the Cyrillic and Greek letters drawn like Latin ones as those,
// "I" as "l", runs of blanks as one. Two names with one key look alike.
std::u16string nameLookalikeKey(std::u16string_view name);

// The name when it looks like none of taken; otherwise the name (cut to fit) followed by a blank
// and the first number from 2 on that makes it look like none of them.
std::u16string distinctPeerName(const std::u16string& name, const std::vector<std::u16string>& taken);
