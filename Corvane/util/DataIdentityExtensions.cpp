#include "Corvane/util/DataIdentityExtensions.hpp"

#include <openssl/crypto.h>

#include <vector>

#include "platform/security/SecImportExport.hpp"

namespace corvane {

namespace {

// The import options holding the passphrase; the copy is wiped when this goes.
class PassphraseOptions {
 public:
  explicit PassphraseOptions(const std::string& password)
      : options_{{std::string(platform::kSecImportExportPassphrase), password}} {}
  ~PassphraseOptions() {
    for (auto& [key, value] : options_) OPENSSL_cleanse(value.data(), value.size());
  }
  PassphraseOptions(const PassphraseOptions&) = delete;
  PassphraseOptions& operator=(const PassphraseOptions&) = delete;

  const platform::SecImportOptions& options() const { return options_; }

 private:
  platform::SecImportOptions options_;
};

}  // namespace

platform::SecIdentityRef identity(const platform::Data& pkcs12, const std::string& password) {
  std::vector<platform::SecImportItem> items;
  {
    const PassphraseOptions options(password);
    if (platform::SecPKCS12Import(pkcs12, options.options(), items) != platform::errSecSuccess) {
      return nullptr;
    }
  }
  // Several identities are refused rather than one picked arbitrarily.
  if (items.size() != 1) return nullptr;
  return items.front().identity;
}

}  // namespace corvane
