#include "platform/security/SecImportExport.hpp"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <climits>
#include <memory>

namespace platform {

namespace {

struct Pkcs12Free {
  void operator()(PKCS12* p12) const { PKCS12_free(p12); }
};
struct AuthSafesFree {
  void operator()(STACK_OF(PKCS7) * safes) const { sk_PKCS7_pop_free(safes, PKCS7_free); }
};
struct BagsFree {
  void operator()(STACK_OF(PKCS12_SAFEBAG) * bags) const {
    sk_PKCS12_SAFEBAG_pop_free(bags, PKCS12_SAFEBAG_free);
  }
};
struct X509Free {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct P8Free {
  void operator()(PKCS8_PRIV_KEY_INFO* info) const { PKCS8_PRIV_KEY_INFO_free(info); }
};

// The passphrase as OpenSSL takes it; `text` null means "no passphrase".
struct Passphrase {
  const char* text;
  int length;
};

struct FoundKey {
  std::unique_ptr<EVP_PKEY, PkeyFree> key;
  std::optional<Data> keyID;
  std::optional<std::string> name;
};

struct FoundCertificate {
  std::unique_ptr<X509, X509Free> certificate;
  std::optional<Data> keyID;
  std::optional<std::string> name;
  bool paired = false;
};

// What the bags of the data hold, or the status that stopped the walk.
struct Contents {
  std::vector<FoundKey> keys;
  std::vector<FoundCertificate> certificates;
  OSStatus status = errSecSuccess;
};

std::optional<Data> localKeyID(const PKCS12_SAFEBAG* bag) {
  const ASN1_TYPE* attribute = PKCS12_SAFEBAG_get0_attr(bag, NID_localKeyID);
  if (attribute == nullptr || attribute->type != V_ASN1_OCTET_STRING) return std::nullopt;
  const ASN1_OCTET_STRING* id = attribute->value.octet_string;
  return Data(ASN1_STRING_get0_data(id), static_cast<std::size_t>(ASN1_STRING_length(id)));
}

std::optional<std::string> friendlyName(PKCS12_SAFEBAG* bag) {
  char* name = PKCS12_get_friendlyname(bag);
  if (name == nullptr) return std::nullopt;
  std::string text(name);
  OPENSSL_free(name);
  return text;
}

// Key derivation runs once per iteration, and the counts come from the data itself: a file asking
// for billions would hold the caller for minutes, and so would many parts asking for millions
// each. Files from real writers use a few thousand per part (some up to some hundred thousand);
// a file whose parts together ask for more than this is refused as undecodable.
constexpr long kMaximumTotalIterations = 5'000'000;

// The key-derivation iterations one file may still spend, over its MAC and all its parts.
class WorkBudget {
 public:
  // Takes an iteration count (absent means the format's default of 1) from the budget; false,
  // taking nothing, when it is not positive or more than what is left.
  bool spend(const ASN1_INTEGER* iterations) {
    const long count = iterations == nullptr ? 1 : ASN1_INTEGER_get(iterations);
    if (count <= 0 || count > remaining_) return false;
    remaining_ -= count;
    return true;
  }

 private:
  long remaining_ = kMaximumTotalIterations;
};

// Takes from the budget what a password-based encryption algorithm (PBES1 or PBES2 with PBKDF2)
// asks for; false when the budget does not cover it. Other key derivations are left to OpenSSL's
// own limits.
bool spendOnEncryption(const X509_ALGOR* algorithm, WorkBudget& budget) {
  if (algorithm == nullptr || algorithm->parameter == nullptr) return true;
  if (OBJ_obj2nid(algorithm->algorithm) != NID_pbes2) {
    std::unique_ptr<PBEPARAM, decltype(&PBEPARAM_free)> pbe(
        static_cast<PBEPARAM*>(
            ASN1_TYPE_unpack_sequence(ASN1_ITEM_rptr(PBEPARAM), algorithm->parameter)),
        PBEPARAM_free);
    return !pbe || budget.spend(pbe->iter);
  }
  std::unique_ptr<PBE2PARAM, decltype(&PBE2PARAM_free)> pbe2(
      static_cast<PBE2PARAM*>(
          ASN1_TYPE_unpack_sequence(ASN1_ITEM_rptr(PBE2PARAM), algorithm->parameter)),
      PBE2PARAM_free);
  if (!pbe2 || pbe2->keyfunc == nullptr || OBJ_obj2nid(pbe2->keyfunc->algorithm) != NID_id_pbkdf2) {
    return true;
  }
  std::unique_ptr<PBKDF2PARAM, decltype(&PBKDF2PARAM_free)> kdf(
      static_cast<PBKDF2PARAM*>(
          ASN1_TYPE_unpack_sequence(ASN1_ITEM_rptr(PBKDF2PARAM), pbe2->keyfunc->parameter)),
      PBKDF2PARAM_free);
  return !kdf || budget.spend(kdf->iter);
}

void collectBags(const STACK_OF(PKCS12_SAFEBAG) * bags, const Passphrase& pass, WorkBudget& budget,
                 Contents& out);

void collectBag(PKCS12_SAFEBAG* bag, const Passphrase& pass, WorkBudget& budget, Contents& out) {
  switch (PKCS12_SAFEBAG_get_nid(bag)) {
    case NID_keyBag: {
      std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_PKCS82PKEY(PKCS12_SAFEBAG_get0_p8inf(bag)));
      if (!key) {
        out.status = errSecDecode;
        return;
      }
      out.keys.push_back({std::move(key), localKeyID(bag), friendlyName(bag)});
      return;
    }
    case NID_pkcs8ShroudedKeyBag: {
      const X509_ALGOR* algorithm = nullptr;
      X509_SIG_get0(PKCS12_SAFEBAG_get0_pkcs8(bag), &algorithm, nullptr);
      if (!spendOnEncryption(algorithm, budget)) {
        out.status = errSecDecode;
        return;
      }
      std::unique_ptr<PKCS8_PRIV_KEY_INFO, P8Free> info(
          PKCS12_decrypt_skey(bag, pass.text, pass.length));
      std::unique_ptr<EVP_PKEY, PkeyFree> key(info ? EVP_PKCS82PKEY(info.get()) : nullptr);
      if (!key) {
        out.status = errSecDecode;
        return;
      }
      out.keys.push_back({std::move(key), localKeyID(bag), friendlyName(bag)});
      return;
    }
    case NID_certBag: {
      if (PKCS12_SAFEBAG_get_bag_nid(bag) != NID_x509Certificate) return;
      std::unique_ptr<X509, X509Free> certificate(PKCS12_SAFEBAG_get1_cert(bag));
      if (!certificate) {
        out.status = errSecDecode;
        return;
      }
      out.certificates.push_back({std::move(certificate), localKeyID(bag), friendlyName(bag)});
      return;
    }
    case NID_safeContentsBag:
      collectBags(PKCS12_SAFEBAG_get0_safes(bag), pass, budget, out);
      return;
    default:
      return;  // CRLs, secrets and unknown bags carry no identity
  }
}

void collectBags(const STACK_OF(PKCS12_SAFEBAG) * bags, const Passphrase& pass, WorkBudget& budget,
                 Contents& out) {
  for (int i = 0; i < sk_PKCS12_SAFEBAG_num(bags) && out.status == errSecSuccess; ++i) {
    collectBag(sk_PKCS12_SAFEBAG_value(bags, i), pass, budget, out);
  }
}

// Whether the safe is encrypted with a passphrase, with the parameters that say how.
bool isEncryptedSafe(const PKCS7* safe) { return OBJ_obj2nid(safe->type) == NID_pkcs7_encrypted; }

// Takes from the budget, before any key is derived, what the MAC and every encrypted safe ask
// for: a file that asks for too much in all is refused without spending any of it.
bool spendOnVisibleWork(PKCS12* p12, const STACK_OF(PKCS7) * safes, WorkBudget& budget) {
  if (PKCS12_mac_present(p12) == 1) {
    const ASN1_INTEGER* iterations = nullptr;
    PKCS12_get0_mac(nullptr, nullptr, nullptr, &iterations, p12);
    if (!budget.spend(iterations)) return false;
  }
  for (int i = 0; i < sk_PKCS7_num(safes); ++i) {
    const PKCS7* safe = sk_PKCS7_value(safes, i);
    if (!isEncryptedSafe(safe)) continue;
    if (safe->d.encrypted == nullptr || safe->d.encrypted->enc_data == nullptr ||
        !spendOnEncryption(safe->d.encrypted->enc_data->algorithm, budget)) {
      return false;
    }
  }
  return true;
}

// The bags of every safe; the work of the encrypted safes was taken from the budget already.
Contents collectContents(const STACK_OF(PKCS7) * safes, const Passphrase& pass, bool macVerified,
                         WorkBudget& budget) {
  Contents out;
  for (int i = 0; i < sk_PKCS7_num(safes) && out.status == errSecSuccess; ++i) {
    PKCS7* safe = sk_PKCS7_value(safes, i);
    std::unique_ptr<STACK_OF(PKCS12_SAFEBAG), BagsFree> bags;
    const int type = OBJ_obj2nid(safe->type);
    if (type == NID_pkcs7_data) {
      bags.reset(PKCS12_unpack_p7data(safe));
    } else if (isEncryptedSafe(safe)) {
      bags.reset(PKCS12_unpack_p7encdata(safe, pass.text, pass.length));
    } else {
      continue;  // enveloped (public-key) safes cannot be opened with a passphrase
    }
    if (!bags) {
      // Without a MAC to vouch for the passphrase, failing to decrypt most likely means it is
      // wrong.
      out.status = macVerified ? errSecDecode : errSecAuthFailed;
      return out;
    }
    collectBags(bags.get(), pass, budget, out);
  }
  return out;
}

// The certificate for `key`: the one with the same local key id, else the first unpaired one
// whose public key matches.
FoundCertificate* certificateFor(const FoundKey& key, std::vector<FoundCertificate>& certificates) {
  auto matches = [&](const FoundCertificate& candidate) {
    return !candidate.paired &&
           X509_check_private_key(candidate.certificate.get(), key.key.get()) == 1;
  };
  if (key.keyID) {
    for (auto& candidate : certificates) {
      if (candidate.keyID == key.keyID && matches(candidate)) return &candidate;
    }
  }
  for (auto& candidate : certificates) {
    if (matches(candidate)) return &candidate;
  }
  return nullptr;
}

Data derOf(X509* certificate) {
  const int length = i2d_X509(certificate, nullptr);
  if (length <= 0) return Data();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  unsigned char* cursor = bytes.data();
  i2d_X509(certificate, &cursor);
  return Data(std::move(bytes));
}

std::vector<SecImportItem> pairIdentities(Contents& contents) {
  std::vector<SecImportItem> items;
  std::vector<FoundCertificate*> leaves;
  for (auto& key : contents.keys) {
    FoundCertificate* certificate = certificateFor(key, contents.certificates);
    if (certificate == nullptr) continue;
    certificate->paired = true;
    X509_up_ref(certificate->certificate.get());
    SecImportItem item;
    item.identity = SecIdentity::make(certificate->certificate.get(), key.key.release());
    if (!item.identity) continue;
    item.label = certificate->name ? certificate->name : key.name;
    item.keyID = key.keyID ? key.keyID : certificate->keyID;
    items.push_back(std::move(item));
    leaves.push_back(certificate);
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    items[i].certChain.push_back(derOf(leaves[i]->certificate.get()));
    for (auto& other : contents.certificates) {
      if (!other.paired) items[i].certChain.push_back(derOf(other.certificate.get()));
    }
  }
  return items;
}

// Checks the MAC, whose first check was taken from the budget already; on success `pass` is the
// form of the passphrase that verified it (an empty passphrase is tried both as "" and as none,
// since writers differ; the second try takes from the budget again).
OSStatus verifyMac(PKCS12* p12, const std::string* passphrase, Passphrase& pass,
                   WorkBudget& budget) {
  if (passphrase != nullptr && passphrase->size() > static_cast<std::size_t>(INT_MAX)) {
    return errSecParam;
  }
  const Passphrase given =
      passphrase ? Passphrase{passphrase->c_str(), static_cast<int>(passphrase->size())}
                 : Passphrase{nullptr, 0};
  pass = given;
  if (PKCS12_mac_present(p12) != 1) return errSecSuccess;
  if (PKCS12_verify_mac(p12, given.text, given.length) == 1) return errSecSuccess;
  if (given.length == 0) {
    const ASN1_INTEGER* iterations = nullptr;
    PKCS12_get0_mac(nullptr, nullptr, nullptr, &iterations, p12);
    if (!budget.spend(iterations)) return errSecDecode;
    const Passphrase other = given.text ? Passphrase{nullptr, 0} : Passphrase{"", 0};
    if (PKCS12_verify_mac(p12, other.text, other.length) == 1) {
      pass = other;
      return errSecSuccess;
    }
  }
  return passphrase ? errSecAuthFailed : errSecPassphraseRequired;
}

// Leaves OpenSSL's per-thread error queue as it found it: failures here are reported by status,
// and stale entries would mislead the next OpenSSL user on the thread.
struct ErrorQueueGuard {
  ErrorQueueGuard() { ERR_set_mark(); }
  ~ErrorQueueGuard() { ERR_pop_to_mark(); }
};

}  // namespace

OSStatus SecPKCS12Import(const Data& pkcs12Data, const SecImportOptions& options,
                         std::vector<SecImportItem>& items) {
  const ErrorQueueGuard errorQueueGuard;
  items.clear();
  if (pkcs12Data.empty() || pkcs12Data.size() > static_cast<std::size_t>(LONG_MAX)) {
    return errSecDecode;
  }
  const unsigned char* cursor = pkcs12Data.bytes();
  std::unique_ptr<PKCS12, Pkcs12Free> p12(
      d2i_PKCS12(nullptr, &cursor, static_cast<long>(pkcs12Data.size())));
  if (!p12) return errSecDecode;

  std::unique_ptr<STACK_OF(PKCS7), AuthSafesFree> safes(PKCS12_unpack_authsafes(p12.get()));
  if (!safes) return errSecDecode;
  WorkBudget budget;
  if (!spendOnVisibleWork(p12.get(), safes.get(), budget)) return errSecDecode;

  const auto option = options.find(kSecImportExportPassphrase);
  const std::string* passphrase = option == options.end() ? nullptr : &option->second;
  Passphrase pass{nullptr, 0};
  if (const OSStatus status = verifyMac(p12.get(), passphrase, pass, budget);
      status != errSecSuccess) {
    return status;
  }
  Contents contents =
      collectContents(safes.get(), pass, PKCS12_mac_present(p12.get()) == 1, budget);
  if (contents.status != errSecSuccess) return contents.status;
  items = pairIdentities(contents);
  return errSecSuccess;
}

}  // namespace platform
