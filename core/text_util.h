// Text, file and time utilities used everywhere: UTF-8 <-> UTF-16, splitting,
// whole-file reads, the one failure signal, crash-safe saves, name cleaning, clocks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Malformed UTF-8 (overlong forms, surrogates, truncated sequences, stray bytes)
// becomes U+FFFD; the valid characters around it are kept.
std::u16string utf8ToWide(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string toUtf8(std::u16string_view text);

// The non-empty pieces between delimiters, in order.
std::vector<std::string> splitString(std::string text, char delimiter);

// All bytes of a regular file; empty when it is missing, unreadable or not a regular file.
std::string readWholeFile(const std::filesystem::path& path);

// Throws std::runtime_error("validation") when the condition is false.
void requireValid(bool condition);

// Crash-safe replace of target through a lease file and a temporary file.
// False (target untouched) when the lease is held elsewhere or any step fails.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, bool leaseHeld);

// Drops control and direction-override characters, trims Unicode whitespace, cuts to maximum
// UTF-16 units (one less when the cut would split a surrogate pair).
std::u16string cleanName(std::u16string_view text, std::size_t maximum);

// Monotonic clocks with an arbitrary origin.
std::int64_t nowMicros();
std::uint64_t tickCount(); // milliseconds
