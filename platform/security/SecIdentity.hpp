#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Data.hpp"
#include "platform/foundation/NSObject.hpp"

// OpenSSL's certificate and key types, so that this header needs no OpenSSL headers.
struct x509_st;
struct evp_pkey_st;

namespace platform {

// A signing identity: a certificate together with the private key that matches it.
//
// Immutable once made. The key never leaves the object except through `privateKey()`, for handing
// to OpenSSL (a TLS client certificate, a signature); it is freed, and OpenSSL wipes it, when the
// last reference goes.
class SecIdentity : public NSObject {
 public:
  ~SecIdentity() override;

  // Takes ownership of both; null when either is null or the key does not match the certificate.
  static std::shared_ptr<SecIdentity> make(x509_st* certificate, evp_pkey_st* privateKey);

  // The certificate, owned by this identity (valid while the identity lives).
  const x509_st* certificate() const { return certificate_; }
  // The private key, owned by this identity (valid while the identity lives).
  evp_pkey_st* privateKey() const { return privateKey_; }

  // The certificate in DER form.
  Data certificateData() const;
  // The certificate subject's common name, or the whole subject line when it has none
  // (SecCertificateCopySubjectSummary).
  std::string certificateSubjectSummary() const;

 private:
  SecIdentity(x509_st* certificate, evp_pkey_st* privateKey)
      : certificate_(certificate), privateKey_(privateKey) {}

  x509_st* certificate_;
  evp_pkey_st* privateKey_;
};

// The platform's SecIdentityRef.
using SecIdentityRef = std::shared_ptr<SecIdentity>;

}  // namespace platform
