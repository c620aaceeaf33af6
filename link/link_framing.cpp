#include "link/link_framing.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <utility>

#include "core/text_util.h"

std::string framePayload(std::string_view payload)
{
    assert(payload.size() <= maxFramePayload);
    const auto length = static_cast<std::uint32_t>(payload.size());
    std::string frame;
    frame.reserve(frameLengthBytes + payload.size());
    for (int shift = 24; shift >= 0; shift -= 8) frame.push_back(static_cast<char>((length >> shift) & 0xFF));
    frame.append(payload);
    return frame;
}

int takeFrame(std::string& buffer, std::string& payload)
{
    std::size_t offset = 0;
    const int taken = takeFrameAt(buffer, offset, payload);
    buffer.erase(0, offset);
    return taken;
}

int takeFrameAt(std::string_view buffer, std::size_t& offset, std::string& payload)
{
    const std::string_view rest = buffer.substr(std::min(offset, buffer.size()));
    if (rest.size() < frameLengthBytes) return frameIncomplete;
    std::uint32_t length = 0;
    for (std::size_t i = 0; i < frameLengthBytes; ++i) length = (length << 8) | static_cast<unsigned char>(rest[i]);
    if (length > maxFramePayload) return frameTooLong;
    if (rest.size() - frameLengthBytes < length) return frameIncomplete;
    payload.assign(rest.substr(frameLengthBytes, length));
    offset += frameLengthBytes + length;
    return frameTaken;
}

bool parseMessage(std::string_view payload, LinkMessage& message)
{
    const std::size_t lineEnd = payload.find('\n');
    const std::string_view header = payload.substr(0, lineEnd);
    if (header.size() > maxHeaderBytes) return false;
    for (unsigned char c : header) {
        if (c < 0x20 || c > 0x7E) return false;
    }
    std::vector<std::string> fields = splitString(std::string(header), ' ');
    if (fields.empty() || fields.size() > maxHeaderFields) return false;
    for (const std::string& field : fields) {
        if (field.size() > maxFieldBytes) return false;
    }
    message.fields = std::move(fields);
    message.body = lineEnd == std::string_view::npos ? std::string() : std::string(payload.substr(lineEnd + 1));
    return true;
}
