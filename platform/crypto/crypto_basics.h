// Cryptographic basics: the system's random generator, SHA-256, and wiping secrets from memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::size_t sha256Bytes = 32;

// Fills out with bytes of the kernel's generator (getrandom); false when it cannot.
bool systemRandom(void* out, std::size_t count);

// False when the digest cannot be computed.
bool sha256Digest(std::string_view data, std::array<std::uint8_t, sha256Bytes>& digest);

// Overwrites the bytes in a way the optimiser cannot drop.
void wipeBytes(void* bytes, std::size_t count);
// Overwrites every byte of the text, then empties it.
void wipeText(std::string& text);

} // namespace platform
