#include "link/host_certificate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "link/link_codecs.h"

namespace {

// Just enough DER to walk a certificate: one element's tag, its content, and what follows.
struct DerElement {
    std::uint8_t tag = 0;
    std::string content;
};

std::vector<DerElement> derChildren(const std::string& bytes)
{
    std::vector<DerElement> children;
    std::size_t at = 0;
    while (at + 2 <= bytes.size()) {
        DerElement element;
        element.tag = static_cast<std::uint8_t>(bytes[at++]);
        std::size_t length = static_cast<std::uint8_t>(bytes[at++]);
        if (length & 0x80) {
            const std::size_t count = length & 0x7F;
            length = 0;
            for (std::size_t i = 0; i < count && at < bytes.size(); ++i)
                length = (length << 8) | static_cast<std::uint8_t>(bytes[at++]);
        }
        if (at + length > bytes.size()) {
            ADD_FAILURE() << "DER element runs past its parent";
            break;
        }
        element.content = bytes.substr(at, length);
        at += length;
        children.push_back(element);
    }
    return children;
}

// "YYMMDDHHMMSSZ" as seconds since 1970.
std::int64_t utcTimeSeconds(const std::string& text)
{
    using namespace std::chrono;
    EXPECT_EQ(text.size(), 13u);
    const auto part = [&](std::size_t at) { return std::stoi(text.substr(at, 2)); };
    const sys_days date = year(2000 + part(0)) / month(static_cast<unsigned>(part(2))) / day(static_cast<unsigned>(part(4)));
    return date.time_since_epoch().count() * 86'400 + part(6) * 3600 + part(8) * 60 + part(10);
}

std::int64_t systemSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The fields of the certificate's to-be-signed part.
std::vector<DerElement> toBeSigned(const HostCertificate& host)
{
    const std::string der = platform::identityCertificateDer(*host.certificate);
    return derChildren(derChildren(derChildren(der).at(0).content).at(0).content);
}

const std::string ecdsaWithSha256 = "\x2A\x86\x48\xCE\x3D\x04\x03\x02";
const std::string primeCurveP256 = "\x2A\x86\x48\xCE\x3D\x03\x01\x07";

TEST(HostCertificate, SelfSignedP256ForFourDays)
{
    const std::int64_t before = systemSeconds();
    HostCertificate host;
    ASSERT_TRUE(createHostCertificate(host));
    const std::int64_t after = systemSeconds();
    const std::string der = platform::identityCertificateDer(*host.certificate);
    EXPECT_EQ(host.fingerprint, sha256(der));

    const std::vector<DerElement> certificate = derChildren(derChildren(der).at(0).content);
    ASSERT_EQ(certificate.size(), 3u); // to-be-signed part, signature algorithm, signature
    EXPECT_EQ(derChildren(certificate[1].content).at(0).content, ecdsaWithSha256);

    const std::vector<DerElement> tbs = toBeSigned(host);
    // Version, serial, algorithm, issuer, validity, subject, key; no extensions after the key.
    ASSERT_EQ(tbs.size(), 7u);
    EXPECT_EQ(tbs[0].tag, 0xA0);
    EXPECT_EQ(tbs[3].content, tbs[5].content); // issuer = subject
    EXPECT_NE(tbs[5].content.find("Tovrin Link"), std::string::npos);
    EXPECT_EQ(derChildren(derChildren(tbs[6].content).at(0).content).at(1).content, primeCurveP256);

    const std::vector<DerElement> validity = derChildren(tbs[4].content);
    ASSERT_EQ(validity.size(), 2u);
    constexpr std::int64_t day = 86'400;
    EXPECT_GE(utcTimeSeconds(validity[0].content), before - day);
    EXPECT_LE(utcTimeSeconds(validity[0].content), after - day);
    EXPECT_GE(utcTimeSeconds(validity[1].content), before + 3 * day);
    EXPECT_LE(utcTimeSeconds(validity[1].content), after + 3 * day);
}

TEST(HostCertificate, EveryStartMakesANewKey)
{
    HostCertificate first, second;
    ASSERT_TRUE(createHostCertificate(first));
    ASSERT_TRUE(createHostCertificate(second));
    EXPECT_NE(first.fingerprint, second.fingerprint);
    // Neither the keys nor the serial numbers repeat.
    const std::vector<DerElement> a = toBeSigned(first);
    const std::vector<DerElement> b = toBeSigned(second);
    EXPECT_NE(a.at(1).content, b.at(1).content);
    EXPECT_NE(a.at(6).content, b.at(6).content);
    freeHostCertificate(first);
    EXPECT_FALSE(first.certificate);
    EXPECT_TRUE(first.fingerprint.empty());
    freeHostCertificate(first); // twice is harmless
}

} // namespace
