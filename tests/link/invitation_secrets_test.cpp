#include "link/invitation_secrets.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "link/link_codecs.h"

namespace {

constexpr LinkRole roles[] = {LinkRole::Player, LinkRole::Spectator, LinkRole::Scorekeeper};

struct Host {
    HostCertificate certificate;
    InvitationSecrets secrets;
    platform::MonotonicClock clock;

    Host()
    {
        platform::setManualClock(clock, 1'000'000'000); // a thousand seconds after the clock's origin
        EXPECT_TRUE(createHostCertificate(certificate));
        newSessionSecrets(secrets, clock);
    }
    std::string code(LinkRole role) { return invitationCode(certificate, secrets, role); }
    InvitationMatch check(const std::string& text) { return checkInvitationCode(certificate, secrets, text, clock); }
};

TEST(InvitationCodes, ShareTheFingerprintHalfAndDecodeToThePin)
{
    Host host;
    std::string codes[3];
    for (int i = 0; i < 3; ++i) codes[i] = host.code(roles[i]);
    for (const std::string& code : codes) {
        ASSERT_EQ(code.size(), 62u);
        EXPECT_EQ(std::count(code.begin(), code.end(), '-'), 10);
        std::string bytes;
        ASSERT_TRUE(base32Decode(code, 32, bytes));
        EXPECT_EQ(bytes.substr(0, 16), host.certificate.fingerprint.substr(0, 16));
        // The first 25 symbols (five groups and their dashes) carry only fingerprint bits.
        EXPECT_EQ(code.substr(0, 29), codes[0].substr(0, 29));
    }
    EXPECT_NE(codes[0], codes[1]);
    EXPECT_NE(codes[1], codes[2]);
    EXPECT_NE(codes[0], codes[2]);
}

TEST(InvitationCodes, TwoHostsHaveDifferentPins)
{
    Host first;
    Host second;
    EXPECT_NE(first.certificate.fingerprint, second.certificate.fingerprint);
    EXPECT_NE(first.code(LinkRole::Player).substr(0, 29), second.code(LinkRole::Player).substr(0, 29));
    // A code of one host is no code at the other, even for the right role.
    EXPECT_EQ(second.check(first.code(LinkRole::Player)).check, InvitationCheck::WrongCode);
}

TEST(InvitationCodes, EachCodeAdmitsItsRole)
{
    Host host;
    for (LinkRole role : roles) {
        const InvitationMatch match = host.check(host.code(role));
        EXPECT_EQ(match.check, InvitationCheck::Accepted);
        EXPECT_EQ(match.role, role);
        // As typed by a person: lower case, without dashes.
        std::string typed = host.code(role);
        std::erase(typed, '-');
        for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(host.check(typed).role, role);
    }
}

TEST(InvitationCodes, RefusalsAndTheirReasons)
{
    Host host;
    const std::string player = host.code(LinkRole::Player);
    std::string bytes;
    ASSERT_TRUE(base32Decode(player, 32, bytes));
    std::string otherSecret = bytes;
    otherSecret[31] ^= 1;
    std::string otherPin = bytes;
    otherPin[0] ^= 1;
    const struct {
        std::string code;
        InvitationCheck expected;
    } cases[] = {
        {base32Encode(otherSecret), InvitationCheck::WrongCode},
        {base32Encode(otherPin), InvitationCheck::WrongCode},
        {player.substr(0, 61), InvitationCheck::WrongCode},
        {player + "0", InvitationCheck::WrongCode},
        {"", InvitationCheck::WrongCode},
        {base32Encode(bytes.substr(0, 16)), InvitationCheck::WrongCode},
    };
    for (const auto& c : cases) EXPECT_EQ(host.check(c.code).check, c.expected) << c.code;
}

TEST(InvitationCodes, NewCodesEndTheOldOnes)
{
    Host host;
    const std::string before = host.code(LinkRole::Spectator);
    newSessionSecrets(host.secrets, host.clock);
    EXPECT_EQ(host.check(before).check, InvitationCheck::WrongCode);
    EXPECT_EQ(host.check(host.code(LinkRole::Spectator)).check, InvitationCheck::Accepted);
    EXPECT_EQ(host.code(LinkRole::Spectator).substr(0, 29), before.substr(0, 29)); // same certificate
}

TEST(InvitationCodes, ExpireAfterTwelveHours)
{
    Host host;
    const std::string scorekeeper = host.code(LinkRole::Scorekeeper);
    platform::advanceClock(host.clock, 43'200'000'000); // exactly twelve hours: still accepted
    EXPECT_EQ(host.check(scorekeeper).check, InvitationCheck::Accepted);
    platform::advanceClock(host.clock, 1'000);
    EXPECT_EQ(host.check(scorekeeper).check, InvitationCheck::Expired);
    // The pin is checked before the expiry: another host's code is still just wrong.
    std::string bytes;
    ASSERT_TRUE(base32Decode(scorekeeper, 32, bytes));
    bytes[3] ^= 0x40;
    EXPECT_EQ(host.check(base32Encode(bytes)).check, InvitationCheck::WrongCode);
    // New codes start a new twelve hours.
    newSessionSecrets(host.secrets, host.clock);
    EXPECT_EQ(host.check(host.code(LinkRole::Scorekeeper)).check, InvitationCheck::Accepted);
}

TEST(InvitationCodes, ClearedSecretsAdmitNobody)
{
    Host host;
    const std::string player = host.code(LinkRole::Player);
    clearSessionSecrets(host.secrets);
    for (const std::string& secret : host.secrets.roleSecrets) EXPECT_TRUE(secret.empty());
    EXPECT_NE(host.check(player).check, InvitationCheck::Accepted);
    freeHostCertificate(host.certificate);
    EXPECT_TRUE(host.certificate.fingerprint.empty());
    EXPECT_FALSE(host.certificate.certificate);
    EXPECT_EQ(host.check(player).check, InvitationCheck::WrongCode);
}

} // namespace
