// Link frames and messages. A frame is a 4-byte big-endian length and that many payload bytes;
// a payload is a header line of blank-separated fields, then optionally a line feed and a body
// of any bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t frameLengthBytes = 4;
inline constexpr std::size_t maxFramePayload = 65536;
inline constexpr std::size_t maxHeaderBytes = 2048;
inline constexpr std::size_t maxHeaderFields = 40;
inline constexpr std::size_t maxFieldBytes = 256;

// What takeFrame found.
inline constexpr int frameTaken = 1;
inline constexpr int frameIncomplete = 0;
inline constexpr int frameTooLong = -1; // the caller closes the connection

struct LinkMessage {
    std::vector<std::string> fields; // the first is the message kind
    std::string body;
};

// The payload with its length in front. The caller keeps payloads within maxFramePayload.
std::string framePayload(std::string_view payload);

// Takes the first complete frame off the front of buffer into payload (frameTaken), or leaves
// both alone: frameIncomplete while the length or the payload has not all arrived, frameTooLong
// as soon as a length above maxFramePayload is seen.
int takeFrame(std::string& buffer, std::string& payload);
// The same for a reader that takes many frames in a row: the frame at offset, which moves past
// it. The reader removes what it took once at the end, so that a buffer of many small frames is
// not moved again for each one.
int takeFrameAt(std::string_view buffer, std::size_t& offset, std::string& payload);

// Splits a payload; false for a header longer than maxHeaderBytes, with a byte outside
// printable ASCII, with no field or more than maxHeaderFields, or with a field longer than
// maxFieldBytes.
bool parseMessage(std::string_view payload, LinkMessage& message);
