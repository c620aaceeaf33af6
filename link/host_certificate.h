// The Link host's certificate: an ECDSA P-256 key made in memory for one hosting run and a
// certificate "CN=Tovrin Link" it signs itself. Nothing of it is ever written anywhere, so it
// ends with the run and leaves nothing to clean up after a crash.
#pragma once

#include <string>

#include "platform/crypto/tls.h"

struct HostCertificate {
    platform::TlsIdentityPtr certificate; // with its private key
    std::string fingerprint;              // SHA-256 of the DER certificate, 32 bytes
};

// False when the key, the certificate or its digest cannot be made; the caller then frees it.
bool createHostCertificate(HostCertificate& host);
// Drops the key and the certificate and wipes the fingerprint. Safe on an empty record.
void freeHostCertificate(HostCertificate& host);
