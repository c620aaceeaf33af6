// Link frames and messages as a peer sends them: whatever arrives, in two pieces, is taken as
// whole frames only, every message that parses keeps to the header limits, and every number
// read from a field is in its range and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "link/link_codecs.h"
#include "link/link_framing.h"

namespace {

void checkMessage(const std::string& payload)
{
    LinkMessage message;
    if (!parseMessage(payload, message)) return;
    if (message.fields.empty() || message.fields.size() > maxHeaderFields) std::abort();
    std::size_t headerBytes = 0;
    for (const std::string& field : message.fields) {
        if (field.empty() || field.size() > maxFieldBytes) std::abort();
        for (unsigned char c : field)
            if (c <= 0x20 || c > 0x7E) std::abort();
        headerBytes += field.size();
        std::int64_t value = 0;
        if (parseBoundedInt(field, -1, 1 << 30, value) && (value < -1 || value > (1 << 30))) std::abort();
        if (parseBoundedInt(field, INT64_MIN, INT64_MAX, value) && value != INT64_MAX) {
            // Canonical text: no leading zeros, no minus zero.
            const bool negative = field[0] == '-';
            const std::size_t firstDigit = field.find_first_not_of('0', negative ? 1 : 0);
            const std::string digits = firstDigit == std::string::npos ? std::string("0") : field.substr(firstDigit);
            const std::string canonical = negative && digits != "0" ? "-" + digits : digits;
            if (std::to_string(value) != canonical) std::abort();
        }
    }
    if (headerBytes > maxHeaderBytes) std::abort();
    if (payload.find('\n') == std::string::npos ? !message.body.empty()
                                                 : payload.substr(payload.find('\n') + 1) != message.body)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = size == 0 ? 0 : data[0] % (size + 1);
    std::string buffer;
    std::size_t taken = 0;
    for (const std::string& piece : {input.substr(0, split), input.substr(split)}) {
        buffer += piece;
        std::string payload;
        for (;;) {
            const std::size_t before = buffer.size();
            const int result = takeFrame(buffer, payload);
            if (result != frameTaken) {
                if (buffer.size() != before) std::abort(); // nothing consumed unless a frame is whole
                break;
            }
            if (payload.size() > maxFramePayload || before - buffer.size() != frameLengthBytes + payload.size())
                std::abort();
            if (input.compare(taken + frameLengthBytes, payload.size(), payload) != 0) std::abort();
            taken += frameLengthBytes + payload.size();
            checkMessage(payload);
        }
    }
    // The whole input read as one payload too.
    checkMessage(input);
    return 0;
}
