#pragma once

// Generates keys, self-signed certificates and PKCS#12 files with OpenSSL for tests.

#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/Data.hpp"

namespace corvane::testing {

struct X509Deleter {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
struct PkeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

// A P-256 key with a self-signed certificate whose common name is `commonName`.
struct TestIdentity {
  std::string commonName;
  std::unique_ptr<EVP_PKEY, PkeyDeleter> key;
  std::unique_ptr<X509, X509Deleter> certificate;

  explicit TestIdentity(std::string name) : commonName(std::move(name)) {
    key.reset(EVP_EC_gen("P-256"));
    certificate.reset(X509_new());
    if (!key || !certificate) throw std::runtime_error("key generation failed");
    X509* cert = certificate.get();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_NAME* subject = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1,
                               0);
    X509_set_issuer_name(cert, subject);
    X509_set_pubkey(cert, key.get());
    if (X509_sign(cert, key.get(), EVP_sha256()) <= 0) throw std::runtime_error("signing failed");
  }

  platform::Data certificateDER() const {
    unsigned char* bytes = nullptr;
    const int length = i2d_X509(certificate.get(), &bytes);
    platform::Data data(bytes, static_cast<std::size_t>(length));
    OPENSSL_free(bytes);
    return data;
  }
};

inline platform::Data toData(PKCS12* p12) {
  if (p12 == nullptr) throw std::runtime_error("PKCS#12 creation failed");
  unsigned char* bytes = nullptr;
  const int length = i2d_PKCS12(p12, &bytes);
  PKCS12_free(p12);
  platform::Data data(bytes, static_cast<std::size_t>(length));
  OPENSSL_free(bytes);
  return data;
}

// The usual single-identity file (OpenSSL's defaults: AES-256 encrypted key and certificates,
// SHA-256 MAC), optionally with extra CA certificates.
inline platform::Data singleIdentityPkcs12(const TestIdentity& identity,
                                           const std::string& password,
                                           const std::vector<const TestIdentity*>& extra = {}) {
  STACK_OF(X509)* cas = sk_X509_new_null();
  for (const auto* other : extra) sk_X509_push(cas, other->certificate.get());
  PKCS12* p12 = PKCS12_create(password.c_str(), identity.commonName.c_str(), identity.key.get(),
                              identity.certificate.get(), cas, 0, 0, 0, 0, 0);
  sk_X509_free(cas);
  return toData(p12);
}

// A file holding a key bag for each of `keys` and a certificate bag for each of `certificates`,
// linked by local key ids taken from the position in `keys` (certificates of identities not in
// `keys` get no id). Certificates are written in reverse order so pairing cannot rely on order.
inline platform::Data customPkcs12(const std::vector<const TestIdentity*>& keys,
                                   const std::vector<const TestIdentity*>& certificates,
                                   const std::string& password) {
  STACK_OF(PKCS12_SAFEBAG)* certBags = nullptr;
  STACK_OF(PKCS12_SAFEBAG)* keyBags = nullptr;
  auto keyIdOf = [&](const TestIdentity* identity) -> int {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == identity) return static_cast<int>(i) + 1;
    }
    return 0;
  };
  for (auto it = certificates.rbegin(); it != certificates.rend(); ++it) {
    PKCS12_SAFEBAG* bag = PKCS12_add_cert(&certBags, (*it)->certificate.get());
    PKCS12_add_friendlyname_utf8(bag, (*it)->commonName.c_str(), -1);
    if (const int id = keyIdOf(*it)) {
      const unsigned char keyId[] = {0xAB, static_cast<unsigned char>(id)};
      PKCS12_add_localkeyid(bag, const_cast<unsigned char*>(keyId), sizeof keyId);
    }
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    PKCS12_SAFEBAG* bag = PKCS12_add_key(&keyBags, keys[i]->key.get(), 0, PKCS12_DEFAULT_ITER,
                                         NID_aes_256_cbc, password.c_str());
    const unsigned char keyId[] = {0xAB, static_cast<unsigned char>(i + 1)};
    PKCS12_add_localkeyid(bag, const_cast<unsigned char*>(keyId), sizeof keyId);
  }
  STACK_OF(PKCS7)* safes = nullptr;
  if (certBags) PKCS12_add_safe(&safes, certBags, -1, 0, nullptr);
  if (keyBags) PKCS12_add_safe(&safes, keyBags, -1, 0, nullptr);
  sk_PKCS12_SAFEBAG_pop_free(certBags, PKCS12_SAFEBAG_free);
  sk_PKCS12_SAFEBAG_pop_free(keyBags, PKCS12_SAFEBAG_free);
  PKCS12* p12 = PKCS12_add_safes(safes, 0);
  sk_PKCS7_pop_free(safes, PKCS7_free);
  if (p12 && PKCS12_set_mac(p12, password.c_str(), -1, nullptr, 0, PKCS12_DEFAULT_ITER,
                            EVP_sha256()) != 1) {
    PKCS12_free(p12);
    p12 = nullptr;
  }
  return toData(p12);
}

}  // namespace corvane::testing
