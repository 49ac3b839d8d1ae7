#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Data.hpp"
#include "platform/security/SecBase.hpp"
#include "platform/security/SecIdentity.hpp"

namespace platform {

// Option key: the passphrase (UTF-8 text) that opens the PKCS#12 data.
inline constexpr std::string_view kSecImportExportPassphrase = "passphrase";

// The options of an import, keyed by the kSecImportExport... names.
using SecImportOptions = std::map<std::string, std::string, std::less<>>;

// One imported item: an identity with what came with it. The fields are the platform's item
// dictionary keys kSecImportItemIdentity, kSecImportItemCertChain, kSecImportItemLabel and
// kSecImportItemKeyID.
struct SecImportItem {
  SecIdentityRef identity;
  // DER certificates: the identity's own first, then every other certificate of the data.
  std::vector<Data> certChain;
  // The friendly name of the certificate (or, failing that, of the key).
  std::optional<std::string> label;
  // The local key identifier that tied key and certificate together.
  std::optional<Data> keyID;
};

// Opens PKCS#12 bytes with the passphrase in `options` and fills `items` with one item per
// identity (a private key and the certificate that matches it), in the order of the keys.
//
// Results: errSecSuccess (the list may then be empty when the data holds no identity);
// errSecDecode when the bytes are not PKCS#12, a part cannot be decoded, or the MAC and the
// password-based encryption of all the parts together ask for more than 5,000,000 key-derivation
// iterations (so hostile data cannot hold the caller for minutes; what the MAC and the encrypted
// parts ask for is checked before any of it is spent);
// errSecAuthFailed when the passphrase is wrong; errSecPassphraseRequired when the data needs a
// passphrase and `options` has none. `items` is empty unless the result is errSecSuccess.
// The passphrase is only handed to OpenSSL, never copied, kept or logged. Files whose parts are
// encrypted with algorithms OpenSSL keeps in its legacy provider (RC2, RC4) give errSecDecode.
OSStatus SecPKCS12Import(const Data& pkcs12Data, const SecImportOptions& options,
                         std::vector<SecImportItem>& items);

}  // namespace platform
