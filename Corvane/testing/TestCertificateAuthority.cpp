#include "Corvane/testing/TestCertificateAuthority.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>

namespace corvane::testing {

namespace {

constexpr long kValidSecondsBefore = 60L * 60;
constexpr long kValidSecondsAfter = 30L * 24 * 60 * 60;

struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateDeleter {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
struct BioDeleter {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Certificate = std::unique_ptr<X509, CertificateDeleter>;

void require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate authority: ") + what);
}

Key generateKey() {
  Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  require(key != nullptr, "key generation failed");
  return key;
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  require(extension != nullptr, "bad certificate extension");
  const bool added = X509_add_ext(certificate, extension, -1) == 1;
  X509_EXTENSION_free(extension);
  require(added, "adding a certificate extension failed");
}

// A certificate for `key` named `commonName`, not yet signed; random serial, validity set.
Certificate newCertificate(EVP_PKEY* key, const std::string& commonName) {
  Certificate certificate(X509_new());
  require(certificate != nullptr, "out of memory");
  X509_set_version(certificate.get(), 2);
  unsigned char serial[16];
  require(RAND_bytes(serial, sizeof serial) == 1, "no random serial");
  serial[0] &= 0x7f;  // serial numbers are positive
  BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
  require(number != nullptr && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate.get())),
          "serial number");
  BN_free(number);
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -kValidSecondsBefore);
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), kValidSecondsAfter);
  X509_NAME* name = X509_get_subject_name(certificate.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
  require(X509_set_pubkey(certificate.get(), key) == 1, "public key");
  return certificate;
}

std::string certificateText(X509* certificate) {
  std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
  require(bio && PEM_write_bio_X509(bio.get(), certificate) == 1, "writing a certificate");
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(length));
}

std::string privateKeyText(EVP_PKEY* key) {
  std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
  require(
      bio && PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
      "writing a key");
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(length));
}

bool writeFile(const std::string& path, const std::string& text, mode_t mode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return false;
  std::size_t written = 0;
  while (written < text.size()) {
    const auto n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  return ::close(fd) == 0;
}

}  // namespace

TestCertificateAuthority::TestCertificateAuthority(const std::string& commonName,
                                                   const std::string& serverNames) {
  const Key authorityKey = generateKey();
  const Certificate authority = newCertificate(authorityKey.get(), commonName);
  X509_set_issuer_name(authority.get(), X509_get_subject_name(authority.get()));
  addExtension(authority.get(), authority.get(), NID_basic_constraints, "critical,CA:TRUE");
  addExtension(authority.get(), authority.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  addExtension(authority.get(), authority.get(), NID_subject_key_identifier, "hash");
  require(X509_sign(authority.get(), authorityKey.get(), EVP_sha256()) > 0,
          "signing the authority");

  const Key serverKey = generateKey();
  const Certificate server = newCertificate(serverKey.get(), "localhost");
  X509_set_issuer_name(server.get(), X509_get_subject_name(authority.get()));
  addExtension(server.get(), authority.get(), NID_basic_constraints, "critical,CA:FALSE");
  addExtension(server.get(), authority.get(), NID_key_usage, "critical,digitalSignature");
  addExtension(server.get(), authority.get(), NID_ext_key_usage, "serverAuth");
  addExtension(server.get(), authority.get(), NID_subject_alt_name, serverNames.c_str());
  addExtension(server.get(), authority.get(), NID_authority_key_identifier, "keyid:always");
  require(X509_sign(server.get(), authorityKey.get(), EVP_sha256()) > 0, "signing the server");

  certificatePEM_ = certificateText(authority.get());
  serverCertificatePEM_ = certificateText(server.get());
  serverPrivateKeyPEM_ = privateKeyText(serverKey.get());
}

bool TestCertificateAuthority::writeCertificate(const std::string& path) const {
  return writeFile(path, certificatePEM_, 0644);
}

bool TestCertificateAuthority::writeServerCertificate(const std::string& path) const {
  return writeFile(path, serverCertificatePEM_, 0644);
}

bool TestCertificateAuthority::writeServerPrivateKey(const std::string& path) const {
  return writeFile(path, serverPrivateKeyPEM_, 0600);
}

}  // namespace corvane::testing
