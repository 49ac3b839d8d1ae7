/*
 * Feeds generated PKCS#12 data to SecPKCS12Import and checks the returned status together with the
 * list of items. Fixture identities supply keys and certificates, which the fixture functions pack
 * into files. Two local helpers call OpenSSL directly instead, because their tests need control
 * over the iteration counts and patch them in the encoded bytes. Successful imports are compared
 * with the fixture's own certificates and keys, refusals with a particular error code. The last
 * test goes straight to SecIdentity::make, which must reject a key that belongs to another
 * certificate.
 */
#include "platform/security/SecImportExport.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "tests/support/Pkcs12Fixture.hpp"

namespace platform {
namespace {

using corvane::testing::customPkcs12;
using corvane::testing::singleIdentityPkcs12;
using corvane::testing::TestIdentity;

SecImportOptions withPassphrase(const std::string& passphrase) {
  return {{std::string(kSecImportExportPassphrase), passphrase}};
}

TEST(SecPKCS12Import, OneIdentityWithItsCertificateAndKey) {
  const TestIdentity client("client");
  const TestIdentity ca("Test CA");
  std::vector<SecImportItem> items;
  ASSERT_EQ(SecPKCS12Import(singleIdentityPkcs12(client, "s3cret", {&ca}), withPassphrase("s3cret"),
                            items),
            errSecSuccess);
  ASSERT_EQ(items.size(), 1u);
  const SecImportItem& item = items[0];
  ASSERT_TRUE(item.identity);
  EXPECT_EQ(item.identity->certificateSubjectSummary(), "client");
  EXPECT_EQ(item.identity->certificateData(), client.certificateDER());
  // EVP_PKEY_eq returns 1 for equal keys and can return negative values for other outcomes, so the
  // result is compared with 1 and not used as a truth value.
  EXPECT_EQ(EVP_PKEY_eq(item.identity->privateKey(), client.key.get()), 1);
  EXPECT_EQ(X509_cmp(item.identity->certificate(), client.certificate.get()), 0);
  EXPECT_EQ(item.label, "client");
  // The chain begins with the identity's own certificate, followed by its issuer's.
  EXPECT_EQ(item.certChain, (std::vector<Data>{client.certificateDER(), ca.certificateDER()}));
}

TEST(SecPKCS12Import, WrongOrMissingPassphraseIsRefused) {
  const TestIdentity client("client");
  const Data file = singleIdentityPkcs12(client, "s3cret");
  // Starts with one leftover item, so the emptiness check proves that a failed import clears the
  // caller's list.
  std::vector<SecImportItem> items(1);
  EXPECT_EQ(SecPKCS12Import(file, withPassphrase("wrong"), items), errSecAuthFailed);
  EXPECT_TRUE(items.empty());
  EXPECT_EQ(SecPKCS12Import(file, withPassphrase(""), items), errSecAuthFailed);
  // Options without a passphrase entry get their own status, so callers can tell a missing
  // passphrase from one that does not open the file.
  EXPECT_EQ(SecPKCS12Import(file, {}, items), errSecPassphraseRequired);
}

TEST(SecPKCS12Import, EmptyPassphraseOpensAFileMadeWithoutOne) {
  const TestIdentity client("client");
  std::vector<SecImportItem> items;
  EXPECT_EQ(SecPKCS12Import(singleIdentityPkcs12(client, ""), withPassphrase(""), items),
            errSecSuccess);
  EXPECT_EQ(items.size(), 1u);
}

TEST(SecPKCS12Import, PairsEveryKeyWithItsOwnCertificate) {
  const TestIdentity first("first");
  const TestIdentity second("second");
  std::vector<SecImportItem> items;
  ASSERT_EQ(SecPKCS12Import(customPkcs12({&first, &second}, {&first, &second}, "pw"),
                            withPassphrase("pw"), items),
            errSecSuccess);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].identity->certificateSubjectSummary(), "first");
  EXPECT_EQ(items[1].identity->certificateSubjectSummary(), "second");
  EXPECT_EQ(items[0].keyID, (Data{0xAB, 1}));
  // With two certificates in the file, the chain must hold just the one that belongs to this key.
  EXPECT_EQ(items[1].certChain.size(), 1u);
}

TEST(SecPKCS12Import, KeysOrCertificatesAloneMakeNoIdentity) {
  const TestIdentity client("client");
  const TestIdentity stranger("stranger");
  std::vector<SecImportItem> items;
  // Finding no identity is not an error: the status is still errSecSuccess, so a caller has to
  // look at the list before using its first item.
  EXPECT_EQ(SecPKCS12Import(customPkcs12({}, {&client}, "pw"), withPassphrase("pw"), items),
            errSecSuccess);
  EXPECT_TRUE(items.empty());
  // A key whose certificate is missing is not paired with someone else's certificate.
  EXPECT_EQ(
      SecPKCS12Import(customPkcs12({&client}, {&stranger}, "pw"), withPassphrase("pw"), items),
      errSecSuccess);
  EXPECT_TRUE(items.empty());
}

TEST(SecPKCS12Import, BytesThatAreNotPkcs12AreADecodeError) {
  const TestIdentity client("client");
  // Keeps the first 40 bytes, so the outer DER length promises more data than follows.
  Data truncated(singleIdentityPkcs12(client, "pw").bytes(), 40);
  std::vector<SecImportItem> items;
  for (const Data& bytes : {Data(), Data::fromString("not a PKCS#12 file"), truncated}) {
    EXPECT_EQ(SecPKCS12Import(bytes, withPassphrase("pw"), items), errSecDecode);
    EXPECT_TRUE(items.empty());
  }
}

// A file whose every iteration count (MAC and encryption; -1 leaves the MAC out) is 65536, and
// the same file with those counts raised to 8388607 in place (same encoded length).
std::pair<Data, Data> pkcs12WithRaisedIterations(const TestIdentity& identity, int macIterations) {
  // The two zeros after the null CA list choose OpenSSL's default encryption for key and
  // certificate; the 65536 is the count for both.
  PKCS12* p12 = PKCS12_create("pw", identity.commonName.c_str(), identity.key.get(),
                              identity.certificate.get(), nullptr, 0, 0, 65536, macIterations, 0);
  const Data original = corvane::testing::toData(p12);
  std::vector<std::uint8_t> bytes(original.bytes(), original.bytes() + original.size());
  // A DER integer is a tag (02), a length (03) and the value: 01 00 00 is 65536. Its replacement
  // 7F FF FF is the largest positive value in three bytes, since a set top bit would make it
  // negative. Keeping the length leaves every enclosing DER length correct.
  const std::uint8_t from[] = {0x02, 0x03, 0x01, 0x00, 0x00};
  const std::uint8_t to[] = {0x02, 0x03, 0x7F, 0xFF, 0xFF};
  for (auto at = bytes.begin();
       (at = std::search(at, bytes.end(), std::begin(from), std::end(from))) != bytes.end();) {
    // std::copy returns the position after the bytes it wrote, so the next search continues behind
    // the replaced count.
    at = std::copy(std::begin(to), std::end(to), at);
  }
  return {original, Data(std::move(bytes))};
}

TEST(SecPKCS12Import, RefusesIterationCountsBeyondTheBound) {
  const TestIdentity client("client");
  // With a MAC, its count is raised along with the encryption counts; with -1, the encryption
  // counts alone must cause the refusal.
  for (const int macIterations : {65536, -1}) {
    const auto [original, raised] = pkcs12WithRaisedIterations(client, macIterations);
    std::vector<SecImportItem> items;
    EXPECT_EQ(SecPKCS12Import(original, withPassphrase("pw"), items), errSecSuccess);
    EXPECT_EQ(items.size(), 1u);
    // The expected status is errSecDecode and not errSecAuthFailed, although the passphrase is
    // right and, in the file with a MAC, the patched contents no longer match it.
    EXPECT_EQ(SecPKCS12Import(raised, withPassphrase("pw"), items), errSecDecode) << macIterations;
    EXPECT_TRUE(items.empty());
  }
}

// A file without MAC whose certificate sits in each of `parts` safes encrypted with 65536
// iterations, with its key in a plain safe; and the same file with each of those counts raised
// in place to 2,000,000 (same encoded length): within the bound for one part, beyond it together.
std::pair<Data, Data> pkcs12WithEncryptedParts(const TestIdentity& identity, int parts) {
  STACK_OF(PKCS7)* safes = nullptr;
  for (int i = 0; i < parts; ++i) {
    STACK_OF(PKCS12_SAFEBAG)* bags = nullptr;
    PKCS12_add_cert(&bags, identity.certificate.get());
    PKCS12_add_safe(&safes, bags, NID_aes_256_cbc, 65536, "pw");
    // PKCS12_add_safe has encoded the bags into the new safe and does not take the stack over, so
    // it is freed on each pass.
    sk_PKCS12_SAFEBAG_pop_free(bags, PKCS12_SAFEBAG_free);
  }
  STACK_OF(PKCS12_SAFEBAG)* keyBags = nullptr;
  // The key bag is encrypted by itself, with OpenSSL's default count, which the search for 65536
  // below does not match. Its safe can therefore stay plain, which the -1 in the next call asks
  // for.
  PKCS12_add_key(&keyBags, identity.key.get(), 0, PKCS12_DEFAULT_ITER, NID_aes_256_cbc, "pw");
  PKCS12_add_safe(&safes, keyBags, -1, 0, nullptr);
  sk_PKCS12_SAFEBAG_pop_free(keyBags, PKCS12_SAFEBAG_free);
  PKCS12* p12 = PKCS12_add_safes(safes, 0);
  sk_PKCS7_pop_free(safes, PKCS7_free);
  const Data original = corvane::testing::toData(p12);
  std::vector<std::uint8_t> bytes(original.bytes(), original.bytes() + original.size());
  const std::uint8_t from[] = {0x02, 0x03, 0x01, 0x00, 0x00};
  // 1E 84 80 is 2,000,000 and again takes three bytes.
  const std::uint8_t to[] = {0x02, 0x03, 0x1E, 0x84, 0x80};
  for (auto at = bytes.begin();
       (at = std::search(at, bytes.end(), std::begin(from), std::end(from))) != bytes.end();) {
    at = std::copy(std::begin(to), std::end(to), at);
  }
  return {original, Data(std::move(bytes))};
}

TEST(SecPKCS12Import, RefusesFilesWhosePartsTogetherAskForTooMuchWork) {
  const TestIdentity client("client");
  // Three parts add up to 3 x 65,536 = 196,608 iterations in the original and 3 x 2,000,000 =
  // 6,000,000 in the raised file.
  const auto [original, raised] = pkcs12WithEncryptedParts(client, 3);
  // Equal files would mean that the search found no count to raise.
  ASSERT_NE(original, raised);
  std::vector<SecImportItem> items;
  EXPECT_EQ(SecPKCS12Import(original, withPassphrase("pw"), items), errSecSuccess);
  // The same certificate is in the file three times, yet its one key yields one identity.
  EXPECT_EQ(items.size(), 1u);
  EXPECT_EQ(SecPKCS12Import(raised, withPassphrase("pw"), items), errSecDecode);
  EXPECT_TRUE(items.empty());
}

TEST(SecIdentity, RefusesAKeyThatDoesNotMatchTheCertificate) {
  const TestIdentity client("client");
  const TestIdentity other("other");
  // An extra reference to each object is taken for make, because the fixtures still hold and
  // release their own.
  X509_up_ref(client.certificate.get());
  EVP_PKEY_up_ref(other.key.get());
  EXPECT_EQ(SecIdentity::make(client.certificate.get(), other.key.get()), nullptr);
  EXPECT_EQ(SecIdentity::make(nullptr, nullptr), nullptr);
}

}  // namespace
}  // namespace platform
