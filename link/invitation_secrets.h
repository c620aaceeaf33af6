// The host's invitation secrets, one per role, and the invitation code that carries one of them
// with the first half of the certificate's fingerprint: 32 bytes as 52 Crockford symbols, shown
// in groups of five.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "link/host_certificate.h"
#include "link/link_invitation.h"
#include "link/link_types.h"
#include "platform/monotonic_clock.h"

inline constexpr std::uint64_t secretsLifetimeMs = 43'200'000; // 12 hours

struct InvitationSecrets {
    std::mutex codesLock; // the UI thread reads the secrets while the network thread may renew them
    std::array<std::string, linkRoleCount> roleSecrets;
    std::uint64_t secretsExpiry = 0; // accepted while the clock reads at most this (ms)
};

// Three new secrets, valid for twelve hours from now; every earlier invitation stops working.
// Throws std::runtime_error("CNG") (nothing changed) when the random generator fails.
void newSessionSecrets(InvitationSecrets& secrets, const platform::MonotonicClock& clock);

// The grouped code of a role: 62 characters.
std::string invitationCode(const HostCertificate& host, InvitationSecrets& secrets, LinkRole role);

// Wipes the three secrets; every code is refused afterwards.
void clearSessionSecrets(InvitationSecrets& secrets);

// Why a code from a joining computer was refused; the words are its refusal reasons.
enum class InvitationCheck : std::uint8_t {
    Accepted,
    WrongCode, // does not decode, another host's certificate, or no role's secret
    Expired,   // the secrets are older than twelve hours
};

struct InvitationMatch {
    InvitationCheck check = InvitationCheck::WrongCode;
    LinkRole role = LinkRole::Player; // when accepted
};

// A code as a joining computer sent it: decoded, its first half against the fingerprint, then
// the expiry, then its second half against every role's secret, each compared in constant time.
InvitationMatch checkInvitationCode(const HostCertificate& host, InvitationSecrets& secrets, std::string_view code,
                                    const platform::MonotonicClock& clock);
