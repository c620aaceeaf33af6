#include "link/link_addresses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

platform::SocketAddress addressOf(const char* text)
{
    platform::SocketAddress address;
    EXPECT_TRUE(platform::resolveNumericAddress(text, 47100, address)) << text;
    return address;
}

TEST(PeerAddresses, PrivateLinkLocalAndLoopbackOnly)
{
    const struct {
        const char* address;
        bool allowed;
    } cases[] = {
        {"10.0.0.1", true},
        {"10.255.255.255", true},
        {"127.0.0.1", true},
        {"127.200.1.1", true},
        {"169.254.3.4", true},
        {"169.253.3.4", false},
        {"172.15.0.1", false},
        {"172.16.0.1", true},
        {"172.31.255.255", true},
        {"172.32.0.1", false},
        {"192.168.1.2", true},
        {"192.169.1.2", false},
        {"11.0.0.1", false},
        {"8.8.8.8", false},
        {"0.0.0.0", false},
        {"255.255.255.255", false},
        {"::ffff:192.168.1.2", true},
        {"::ffff:10.1.2.3", true},
        {"::ffff:8.8.8.8", false},
        {"::1", true},
        {"::", false},
        {"::2", false},
        {"fe80::1", true},
        {"febf::1", true},
        {"fec0::1", false},
        {"fc00::1", true},
        {"fdff:1::1", true},
        {"fe00::1", false},
        {"2001:db8::1", false},
        {"::192.168.1.2", false}, // IPv4-compatible, not mapped
    };
    for (const auto& c : cases) {
        const platform::SocketAddress address = addressOf(c.address);
        EXPECT_EQ(isAllowedPeerAddress(address, false), c.allowed) << c.address;
        EXPECT_TRUE(isAllowedPeerAddress(address, true)) << c.address;
    }
    EXPECT_FALSE(isAllowedPeerAddress(platform::SocketAddress{}, false));
}

TEST(PeerAddresses, AddressTextHasNoPort)
{
    EXPECT_EQ(addressText(addressOf("192.168.0.7")), "192.168.0.7");
    EXPECT_EQ(addressText(addressOf("::ffff:192.168.1.2")), "::ffff:192.168.1.2");
    EXPECT_EQ(addressText(addressOf("fe80:0::0:1")), "fe80::1");
}

TEST(PeerAddresses, LocalAddressesArePrivateIPv4WithoutLoopback)
{
    const std::vector<std::string> addresses = localAddresses();
    for (const std::string& text : addresses) {
        EXPECT_FALSE(text.starts_with("127.")) << text;
        platform::SocketAddress address;
        ASSERT_TRUE(platform::resolveNumericAddress(text, 1, address)) << text;
        EXPECT_EQ(address.family, platform::AddressFamily::IPv4);
        EXPECT_TRUE(isAllowedPeerAddress(address, false)) << text;
        EXPECT_EQ(std::count(addresses.begin(), addresses.end(), text), 1) << text;
    }
}

} // namespace
