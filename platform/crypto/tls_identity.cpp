#include <array>
#include <cstdint>

#include <openssl/bn.h>
#include <openssl/ec.h>

#include "platform/crypto/crypto_basics.h"
#include "platform/crypto/tls_internal.h"

namespace platform {

namespace {

// Serial numbers are random so that two certificates of one run never share one.
constexpr std::size_t serialBytes = 16;

bool setRandomSerial(X509* certificate)
{
    std::array<std::uint8_t, serialBytes> bytes{};
    if (!systemRandom(bytes.data(), bytes.size())) return false;
    bytes[0] &= 0x7F; // DER integers are signed; keep it positive
    BIGNUM* number = BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr);
    if (number == nullptr) return false;
    const bool ok = BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate)) != nullptr;
    BN_free(number);
    return ok;
}

} // namespace

void TlsFree::operator()(TlsIdentity* identity) const
{
    if (identity == nullptr) return;
    X509_free(identity->certificate);
    EVP_PKEY_free(identity->key); // clears the private key
    delete identity;
}

TlsIdentityPtr makeSelfSignedIdentity(const std::string& commonName, std::int64_t validFromSeconds,
                                      std::int64_t validToSeconds)
{
    TlsIdentityPtr identity(new TlsIdentity);
    identity->key = EVP_EC_gen("P-256");
    identity->certificate = X509_new();
    X509* cert = identity->certificate;
    if (identity->key == nullptr || cert == nullptr) return nullptr;

    X509_NAME* name = X509_get_subject_name(cert);
    const bool ok = X509_set_version(cert, X509_VERSION_3) == 1 && setRandomSerial(cert) &&
                    X509_gmtime_adj(X509_getm_notBefore(cert), static_cast<long>(validFromSeconds)) != nullptr &&
                    X509_gmtime_adj(X509_getm_notAfter(cert), static_cast<long>(validToSeconds)) != nullptr &&
                    X509_set_pubkey(cert, identity->key) == 1 &&
                    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1,
                                               0) == 1 &&
                    X509_set_issuer_name(cert, name) == 1 && X509_sign(cert, identity->key, EVP_sha256()) > 0;
    if (!ok) return nullptr;
    return identity;
}

std::string certificateDer(X509* certificate)
{
    if (certificate == nullptr) return {};
    const int length = i2d_X509(certificate, nullptr);
    if (length <= 0) return {};
    std::string der(static_cast<std::size_t>(length), '\0');
    auto* out = reinterpret_cast<unsigned char*>(der.data());
    if (i2d_X509(certificate, &out) != length) return {};
    return der;
}

std::string identityCertificateDer(const TlsIdentity& identity)
{
    return certificateDer(identity.certificate);
}

} // namespace platform
