#include "link/invitation_secrets.h"

#include "link/link_codecs.h"
#include "platform/crypto/crypto_basics.h"

void newSessionSecrets(InvitationSecrets& secrets, const platform::MonotonicClock& clock)
{
    std::array<std::string, linkRoleCount> fresh;
    for (std::string& secret : fresh) secret = randomBytes(roleSecretBytes);
    const std::uint64_t expiry = platform::clockMillis(clock) + secretsLifetimeMs;
    std::lock_guard lock(secrets.codesLock);
    for (std::size_t i = 0; i < linkRoleCount; ++i) {
        platform::wipeText(secrets.roleSecrets[i]);
        secrets.roleSecrets[i] = std::move(fresh[i]);
    }
    secrets.secretsExpiry = expiry;
}

std::string invitationCode(const HostCertificate& host, InvitationSecrets& secrets, LinkRole role)
{
    std::string bytes = host.fingerprint.substr(0, fingerprintPrefixBytes);
    {
        std::lock_guard lock(secrets.codesLock);
        bytes += secrets.roleSecrets[static_cast<std::size_t>(role)];
    }
    const std::string code = groupByFive(base32Encode(bytes));
    platform::wipeText(bytes);
    return code;
}

void clearSessionSecrets(InvitationSecrets& secrets)
{
    std::lock_guard lock(secrets.codesLock);
    for (std::string& secret : secrets.roleSecrets) platform::wipeText(secret);
    secrets.secretsExpiry = 0;
}

InvitationMatch checkInvitationCode(const HostCertificate& host, InvitationSecrets& secrets, std::string_view code,
                                    const platform::MonotonicClock& clock)
{
    InvitationMatch match;
    std::string bytes;
    if (!base32Decode(code, invitationCodeBytes, bytes)) {
        platform::wipeText(bytes);
        return match;
    }
    const std::string_view prefix = std::string_view(bytes).substr(0, fingerprintPrefixBytes);
    const std::string_view secret = std::string_view(bytes).substr(fingerprintPrefixBytes);
    const bool ourCertificate =
        host.fingerprint.size() == digestBytes &&
        constantTimeEquals(prefix, std::string_view(host.fingerprint).substr(0, fingerprintPrefixBytes));
    if (ourCertificate) {
        std::lock_guard lock(secrets.codesLock);
        if (platform::clockMillis(clock) > secrets.secretsExpiry) {
            match.check = InvitationCheck::Expired;
        } else {
            // Every role is compared, so the time does not tell which one matched.
            for (std::size_t i = 0; i < linkRoleCount; ++i) {
                if (constantTimeEquals(secret, secrets.roleSecrets[i])) {
                    match.check = InvitationCheck::Accepted;
                    match.role = static_cast<LinkRole>(i);
                }
            }
        }
    }
    platform::wipeText(bytes);
    return match;
}
