#include "link/link_framing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

std::string lengthPrefix(std::uint32_t length)
{
    return {static_cast<char>(length >> 24), static_cast<char>((length >> 16) & 0xFF),
            static_cast<char>((length >> 8) & 0xFF), static_cast<char>(length & 0xFF)};
}

// One message of every kind, as the two sides write them, with bodies where the kind has one.
const std::vector<LinkMessage> everyKind = {
    {{"HELLO", "1", "1CR5A-YMZRK-MGWCT-RFPHC-FV0H6-SDR19-EAXWA-3JQM3-N36Z4-5SWC6-30"}, "Ana \xE2\x99\x9E"},
    {{"RESUME", "1", "00112233445566778899aabbccddeeff"}, ""},
    {{"WELCOME", "0", "17", "00112233445566778899aabbccddeeff"}, ""},
    {{"YOU", "511"}, ""},
    {{"DENY", "expired"}, ""},
    {{"NOTE", "recorded"}, ""},
    {{"PING", "9223372036854775807"}, ""},
    {{"PONG", "123456789"}, ""},
    {{"BYE"}, ""},
    {{"MOVE", "7", "12", "e2e4"}, ""},
    {{"RESIGN", "7", "12"}, ""},
    {{"DRAW", "7", "12"}, ""},
    {{"CLAIM", "7", "12"}, ""},
    {{"DECLARE", "3", "140"}, ""},
    {{"MATCH", "3", "2", "0", "600", "10", "30", "0", "-", "resume"}, ""},
    {{"STATE", "7", "2", "0", "0", "-1500", "60000", "1", "-1", "4"}, "e2e4 e7e5 "},
    {{"LIVE", "7", "2", "0", "0", "59000", "60000", "1", "-1", "4"}, ""},
    {{"BOARD", "7", "1", "2", "0", "0", "1000", "2000", "1"}, std::string(81, '.') + std::string(81, '0') + "PPL"},
    {{"GRID", "1"}, ""},
    {{"WATCH", "-1"}, ""},
    {{"RESULT", "3", "0", "-1"}, ""},
    {{"DISPUTE", "40000"}, ""},
    {{"TOUR", "12", "0"}, "tovrin-tournament 2\nline two\n\nlast"},
    {{"TOURP", "12", "1", "0", "3"}, std::string(65000, 'p')},
    {{"TDELTA", "11", "12", "2", "0123456789abcdef"}, "=5\n-1\n+new line\n"},
    {{"RESYNC"}, ""},
};

std::string payloadOf(const LinkMessage& message)
{
    std::string payload;
    for (const std::string& field : message.fields) payload += (payload.empty() ? "" : " ") + field;
    if (!message.body.empty()) payload += "\n" + message.body;
    return payload;
}

TEST(LinkFraming, EveryMessageKindRoundTripsThroughFrames)
{
    std::string stream;
    for (const LinkMessage& message : everyKind) stream += framePayload(payloadOf(message));
    // Arriving a byte at a time: nothing is taken before its frame is complete.
    std::string buffer;
    std::vector<LinkMessage> received;
    for (char byte : stream) {
        buffer.push_back(byte);
        std::string payload;
        while (takeFrame(buffer, payload) == frameTaken) {
            LinkMessage message;
            ASSERT_TRUE(parseMessage(payload, message)) << payload.substr(0, 40);
            received.push_back(message);
        }
    }
    EXPECT_TRUE(buffer.empty());
    ASSERT_EQ(received.size(), everyKind.size());
    for (std::size_t i = 0; i < everyKind.size(); ++i) {
        EXPECT_EQ(received[i].fields, everyKind[i].fields);
        EXPECT_EQ(received[i].body, everyKind[i].body);
    }
}

TEST(LinkFraming, FrameLengthLimits)
{
    // Empty payloads are frames too.
    std::string buffer = framePayload("") + framePayload("x");
    std::string payload = "stale";
    EXPECT_EQ(takeFrame(buffer, payload), frameTaken);
    EXPECT_EQ(payload, "");
    EXPECT_EQ(takeFrame(buffer, payload), frameTaken);
    EXPECT_EQ(payload, "x");
    EXPECT_EQ(takeFrame(buffer, payload), frameIncomplete);

    // The largest frame is taken once all of it is there.
    const std::string largest(maxFramePayload, 'a');
    buffer = framePayload(largest);
    ASSERT_EQ(buffer.substr(0, 4), lengthPrefix(65536));
    std::string partial = buffer.substr(0, buffer.size() - 1);
    EXPECT_EQ(takeFrame(partial, payload), frameIncomplete);
    EXPECT_EQ(partial.size(), buffer.size() - 1);
    EXPECT_EQ(takeFrame(buffer, payload), frameTaken);
    EXPECT_EQ(payload, largest);

    // One byte more is refused from its length alone, and nothing is consumed.
    for (std::uint32_t length : {65537u, 0xFFFFFFFFu}) {
        buffer = lengthPrefix(length);
        EXPECT_EQ(takeFrame(buffer, payload), frameTooLong) << length;
        EXPECT_EQ(buffer.size(), 4u);
    }
    buffer = lengthPrefix(5).substr(0, 3);
    EXPECT_EQ(takeFrame(buffer, payload), frameIncomplete);
}

// A reader of many frames moves an offset along the buffer and leaves the buffer as it is.
TEST(LinkFraming, FramesAreTakenInTurnFromAnOffset)
{
    const std::string buffer = framePayload("PING 1") + framePayload("") + framePayload("NOTE x") + lengthPrefix(65537);
    std::size_t offset = 0;
    std::string payload;
    std::vector<std::string> taken;
    int result = frameTaken;
    while ((result = takeFrameAt(buffer, offset, payload)) == frameTaken) taken.push_back(payload);
    EXPECT_EQ(taken, (std::vector<std::string>{"PING 1", "", "NOTE x"}));
    EXPECT_EQ(result, frameTooLong);
    EXPECT_EQ(offset, buffer.size() - 4);
    // An incomplete frame leaves the offset where it is; so does an offset past the end.
    const std::string partial = framePayload("abc").substr(0, 6);
    offset = 0;
    EXPECT_EQ(takeFrameAt(partial, offset, payload), frameIncomplete);
    EXPECT_EQ(offset, 0u);
    offset = 99;
    EXPECT_EQ(takeFrameAt(partial, offset, payload), frameIncomplete);
    EXPECT_EQ(offset, 99u);
}

// A printable header of exactly this length in fields of 99 letters.
std::string headerOfLength(std::size_t length)
{
    std::string header;
    while (header.size() < length) header += header.size() % 100 == 99 ? ' ' : 'A';
    return header;
}

TEST(LinkFraming, HeaderLimits)
{
    const std::string field256(256, 'f');
    std::string fields40, fields41;
    for (int i = 0; i < 40; ++i) fields40 += "F ";
    fields41 = fields40 + "F";
    const struct {
        std::string payload;
        bool accepted;
        std::size_t fieldCount;
    } cases[] = {
        {headerOfLength(2048), true, 21},
        {headerOfLength(2049), false, 0},
        {headerOfLength(2048) + "\n" + std::string(5000, '\n'), true, 21}, // the body is not the header
        {"PING\t1", false, 0},
        {"PING 1\x7F", false, 0},
        {"PING \x80", false, 0},
        {"PING\r", false, 0},
        {"PING 1\r\nbody", false, 0},
        {fields40, true, 40},
        {fields41, false, 0},
        {"PING " + field256, true, 2},
        {"PING " + field256 + "g", false, 0},
        {"  PING   1  ", true, 2}, // repeated blanks make no empty fields
        {"", false, 0},
        {"   ", false, 0},
        {"\nbody only", false, 0},
    };
    for (const auto& c : cases) {
        LinkMessage message;
        message.fields = {"untouched"};
        EXPECT_EQ(parseMessage(c.payload, message), c.accepted) << c.payload.substr(0, 30);
        EXPECT_EQ(message.fields.size(), c.accepted ? c.fieldCount : 1) << c.payload.substr(0, 30);
    }
}

TEST(LinkFraming, BodyIsEverythingAfterTheFirstLineFeed)
{
    const struct {
        std::string payload;
        std::string body;
    } cases[] = {
        {"STATE 1", ""},
        {"STATE 1\n", ""},
        {"STATE 1\n\n", "\n"},
        {"TOUR 3 0\na\nb\r\n\x00\xFF"s, "a\nb\r\n\x00\xFF"s},
    };
    for (const auto& c : cases) {
        LinkMessage message;
        ASSERT_TRUE(parseMessage(c.payload, message));
        EXPECT_EQ(message.body, c.body);
    }
}

} // namespace
