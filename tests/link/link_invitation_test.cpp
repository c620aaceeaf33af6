#include "link/link_invitation.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "link/link_addresses.h"
#include "link/link_codecs.h"

namespace {

// A code whose 32 bytes are known; its symbols include 0 and 1 for the look-alike cases.
std::string knownBytes()
{
    std::string bytes(32, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 37 + 11);
    return bytes;
}
const std::string code = base32Encode(knownBytes());
const std::string grouped = groupByFive(code);

std::string lowerCase(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string withLookAlikes(std::string text)
{
    for (char& c : text) {
        if (c == '0') c = 'O';
        if (c == '1') c = 'l';
    }
    return text;
}

// A client that an earlier invitation filled.
void storeEarlierJoin(LinkClient& client)
{
    client.hostAddress = "10.0.0.9";
    client.port = 47105;
    client.invitationCodeText = "previous";
    client.fingerprintPrefix = std::string(16, 'p');
}

TEST(ParseInvitation, AcceptedForms)
{
    const struct {
        std::string text;
        const char* host;   // nullptr: the stored host stays
        std::int32_t port;  // the resulting port
        std::string codeText;
    } cases[] = {
        {"tovrin://192.168.1.5:47101/" + grouped, "192.168.1.5", 47101, grouped},
        {"tovrin://192.168.1.5:47101/" + grouped + "\r\n", "192.168.1.5", 47101, grouped},
        {"192.168.1.5:47102/" + grouped, "192.168.1.5", 47102, grouped},
        {"192.168.1.5:47103 " + grouped, "192.168.1.5", 47103, grouped},
        {"192.168.1.5 " + grouped, "192.168.1.5", 47105, grouped},
        {"192.168.1.5\t" + lowerCase(grouped), "192.168.1.5", 47105, lowerCase(grouped)},
        {"192.168.1.5 " + code, "192.168.1.5", 47105, code},
        {"192.168.1.5 " + withLookAlikes(grouped), "192.168.1.5", 47105, withLookAlikes(grouped)},
        {"192.168.1.5 " + grouped + " trailing words", "192.168.1.5", 47105, grouped},
        {"[fe80::1%3]:47104 " + grouped, "fe80::1%3", 47104, grouped},
        {"[fe80::1%3] " + grouped, "fe80::1%3", 47105, grouped},
        {"fe80::1 " + grouped, "fe80::1", 47105, grouped},
        {"tovrin://[::1]:1/" + grouped, "::1", 1, grouped},
        {"10.0.0.1:65535 " + grouped, "10.0.0.1", 65535, grouped},
        {grouped, nullptr, 47105, grouped},
        {"  " + grouped + "\n", nullptr, 47105, grouped},
        // Blanks typed between the groups: the code still goes out as one field.
        {"tovrin://10.0.0.2:47100/" + code.substr(0, 26) + " " + code.substr(26) + " ", "10.0.0.2", 47100, code},
    };
    for (const auto& c : cases) {
        LinkClient client;
        storeEarlierJoin(client);
        ASSERT_TRUE(parseInvitation(client, c.text)) << c.text;
        EXPECT_EQ(client.hostAddress, c.host ? c.host : "10.0.0.9") << c.text;
        EXPECT_EQ(client.port, c.port) << c.text;
        EXPECT_EQ(client.invitationCodeText, c.codeText) << c.text;
        EXPECT_EQ(client.fingerprintPrefix, knownBytes().substr(0, 16)) << c.text;
    }
}

TEST(ParseInvitation, RefusedFormsChangeNothing)
{
    const std::string host = "192.168.1.5 ";
    const std::string tooLongHost(65, '1');
    const std::string cases[] = {
        host + code.substr(0, 51),
        host + code + "0",
        host + code.substr(0, 51) + "1",                // padding bits not zero
        host + code.substr(0, 10) + "U" + code.substr(11),
        "192.168.1.5:0 " + grouped,
        "192.168.1.5:65536 " + grouped,
        "192.168.1.5:+80 " + grouped,
        "192.168.1.5: " + grouped,
        "[fe80::1]:x " + grouped,
        "printer.local " + grouped,                     // names are not looked up
        "tovrin://host:47100/" + grouped,
        tooLongHost + " " + grouped,
        "[" + tooLongHost + "]:47100 " + grouped,
        "192.168.1.5",
        "",
        "TOVRIN://192.168.1.5:47100/" + grouped,        // the scheme is case-sensitive
    };
    for (const std::string& text : cases) {
        LinkClient client;
        storeEarlierJoin(client);
        EXPECT_FALSE(parseInvitation(client, text)) << text;
        EXPECT_EQ(client.hostAddress, "10.0.0.9") << text;
        EXPECT_EQ(client.port, 47105) << text;
        EXPECT_EQ(client.invitationCodeText, "previous") << text;
        EXPECT_EQ(client.fingerprintPrefix, std::string(16, 'p')) << text;
    }
    // A host of exactly 64 characters passes the length check.
    LinkClient client;
    storeEarlierJoin(client);
    EXPECT_TRUE(parseInvitation(client, std::string(64, '1') + " " + grouped));
}

TEST(ParseInvitation, CodeAloneNeedsAKnownHost)
{
    LinkClient fresh;
    EXPECT_FALSE(parseInvitation(fresh, grouped));
    EXPECT_TRUE(fresh.hostAddress.empty());
    EXPECT_TRUE(fresh.invitationCodeText.empty());
    EXPECT_EQ(fresh.port, 47100);
}

TEST(InvitationUrl, LocalOnlyUsesLoopbackAndReadsBack)
{
    const std::string url = invitationUrl(grouped, true, 47107);
    EXPECT_EQ(url, "tovrin://127.0.0.1:47107/" + grouped);
    LinkClient client;
    ASSERT_TRUE(parseInvitation(client, url));
    EXPECT_EQ(client.hostAddress, "127.0.0.1");
    EXPECT_EQ(client.port, 47107);
    EXPECT_EQ(client.fingerprintPrefix, knownBytes().substr(0, 16));

    // Served to the network, the invitation names this computer's first LAN address.
    const std::vector<std::string> addresses = localAddresses();
    const std::string expectedHost = addresses.empty() ? "127.0.0.1" : addresses.front();
    EXPECT_EQ(invitationUrl(grouped, false, 47100), "tovrin://" + expectedHost + ":47100/" + grouped);
}

} // namespace
