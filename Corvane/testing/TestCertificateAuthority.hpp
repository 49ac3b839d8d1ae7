#pragma once

#include <string>

namespace corvane::testing {

// A certificate authority made in memory for one test run (or one demo run): an EC P-256 key and
// self-signed CA certificate, and a server key and certificate signed by it, for the names given
// (by default "localhost" and 127.0.0.1). Certificates are valid from an hour before creation for
// 30 days of real time. Everything is PEM text; nothing touches the disk unless a write... function
// is called.
class TestCertificateAuthority {
 public:
  static constexpr const char* kLoopbackNames = "DNS:localhost,IP:127.0.0.1";

  // Generates the keys and certificates; `serverNames` is the server certificate's subject
  // alternative names in OpenSSL's form. Throws std::runtime_error when OpenSSL fails.
  explicit TestCertificateAuthority(const std::string& commonName = "Corvane Test Authority",
                                    const std::string& serverNames = kLoopbackNames);

  // The authority's certificate: what a client must trust.
  const std::string& certificatePEM() const { return certificatePEM_; }
  // The server certificate, signed by the authority.
  const std::string& serverCertificatePEM() const { return serverCertificatePEM_; }
  // The server's private key (PKCS#8, unencrypted).
  const std::string& serverPrivateKeyPEM() const { return serverPrivateKeyPEM_; }

  // Write the texts above to `path` (created or replaced, readable by the owner only for the
  // key). Return false when the file cannot be written.
  bool writeCertificate(const std::string& path) const;
  bool writeServerCertificate(const std::string& path) const;
  bool writeServerPrivateKey(const std::string& path) const;

 private:
  std::string certificatePEM_;
  std::string serverCertificatePEM_;
  std::string serverPrivateKeyPEM_;
};

}  // namespace corvane::testing
