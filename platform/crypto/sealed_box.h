// Sealing data for the current user: AES-256-GCM with a fresh nonce per seal, the caller's
// context bound in as additional authenticated data, and the user's own key file.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::size_t sealKeyBytes = 32;
inline constexpr std::size_t sealNonceBytes = 12;
inline constexpr std::size_t sealTagBytes = 16;
// What a seal adds to the plain bytes: the nonce before them, the tag after them.
inline constexpr std::size_t sealOverheadBytes = sealNonceBytes + sealTagBytes;

using SealKey = std::array<std::uint8_t, sealKeyBytes>;

// nonce + ciphertext + tag into sealed; false when the cipher or the generator fails.
bool sealBytes(const SealKey& key, std::string_view plain, std::string_view context, std::string& sealed);
// False when sealed is too short or does not authenticate under this key and context.
bool openSealed(const SealKey& key, std::string_view sealed, std::string_view context, std::string& plain);

// The program's folder in the user's data home ($XDG_DATA_HOME, else ~/.local/share).
std::filesystem::path userDataFolder();

// The key of keyPath, made (32 random bytes, mode 0600) when the file is missing. False when the
// file is not a regular file owned by this user, can be read or written by others, or is not
// exactly one key long.
bool loadUserKey(const std::filesystem::path& keyPath, SealKey& key);

} // namespace platform
