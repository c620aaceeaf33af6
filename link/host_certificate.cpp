#include "link/host_certificate.h"

#include <cstdint>

#include "link/link_codecs.h"
#include "platform/crypto/crypto_basics.h"

namespace {

const char* const hostCertificateName = "Tovrin Link";
constexpr std::int64_t secondsPerDay = 86'400;
// A day of slack before creation for computers whose clocks disagree; three days after it.
constexpr std::int64_t validFromSeconds = -secondsPerDay;
constexpr std::int64_t validToSeconds = 3 * secondsPerDay;

} // namespace

bool createHostCertificate(HostCertificate& host)
{
    host.certificate = platform::makeSelfSignedIdentity(hostCertificateName, validFromSeconds, validToSeconds);
    if (!host.certificate) return false;
    const std::string der = platform::identityCertificateDer(*host.certificate);
    if (der.empty()) return false;
    host.fingerprint = sha256(der);
    return !isFailedDigest(host.fingerprint);
}

void freeHostCertificate(HostCertificate& host)
{
    host.certificate.reset();
    platform::wipeText(host.fingerprint);
}
