/*
 * Ties an OpenSSL certificate to its private key and reads the certificate back as DER bytes or a
 * display name. The constructor is reached only through make(), after the pair has passed the key
 * check, so the readers use certificate_ without a null test.
 */
#include "platform/security/SecIdentity.hpp"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <vector>

namespace platform {

SecIdentity::~SecIdentity() {
  EVP_PKEY_free(privateKey_);
  X509_free(certificate_);
}

std::shared_ptr<SecIdentity> SecIdentity::make(x509_st* certificate, evp_pkey_st* privateKey) {
  if (certificate == nullptr || privateKey == nullptr ||
      X509_check_private_key(certificate, privateKey) != 1) {
    // Ownership came with the call, so a refused pair is freed here; both functions accept null.
    EVP_PKEY_free(privateKey);
    X509_free(certificate);
    return nullptr;
  }
  return std::shared_ptr<SecIdentity>(new SecIdentity(certificate, privateKey));
}

Data SecIdentity::certificateData() const {
  const int length = i2d_X509(certificate_, nullptr);
  if (length <= 0) return Data();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  // i2d_X509 advances the pointer it is given past the bytes it wrote, hence a separate cursor.
  unsigned char* cursor = bytes.data();
  i2d_X509(certificate_, &cursor);
  return Data(std::move(bytes));
}

std::string SecIdentity::certificateSubjectSummary() const {
  const X509_NAME* subject = X509_get_subject_name(certificate_);
  const int index = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
  if (index >= 0) {
    const ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index));
    unsigned char* utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, value);
    // A negative length means the conversion failed, and the whole subject line serves instead.
    if (length >= 0) {
      std::string text(reinterpret_cast<char*>(utf8), static_cast<std::size_t>(length));
      OPENSSL_free(utf8);
      return text;
    }
  }
  char* line = X509_NAME_oneline(subject, nullptr, 0);
  if (line == nullptr) return std::string();
  std::string text(line);
  OPENSSL_free(line);
  return text;
}

}  // namespace platform
