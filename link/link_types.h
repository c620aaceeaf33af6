// Small value types every Link component shares.
#pragma once

#include <cstddef>
#include <cstdint>

// What a joined computer may do; also the order of the invitation secrets.
enum class LinkRole : std::int32_t { Player = 0, Spectator = 1, Scorekeeper = 2 };
inline constexpr std::size_t linkRoleCount = 3;

// The host listens on the first free port of this range; a parsed invitation starts from the first.
inline constexpr std::int32_t firstLinkPort = 47100;
inline constexpr std::int32_t lastLinkPort = 47109;
