#include "Corvane/util/GraphemeIdentityTable.hpp"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <memory>

namespace corvane {
namespace {

constexpr std::size_t kCarriageReturnLineFeed = 128;

bool isAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The canonical decomposition; null only when ICU's built-in data is unusable, in which case
// characters compare by their scalars as written.
const icu::Normalizer2* decomposition() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  return U_SUCCESS(status) ? nfd : nullptr;
}

// Character break iterators are costly to create and not shareable between threads, so each
// thread keeps one and points it at each new text.
icu::BreakIterator* characterBreaks() {
  thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    return U_SUCCESS(status) ? std::move(made) : nullptr;
  }();
  return iterator.get();
}

std::u16string toU16(const icu::UnicodeString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.getBuffer()),
                        static_cast<std::size_t>(text.length()));
}

}  // namespace

GraphemeIdentityTable::GraphemeIdentityTable() { ascii_.fill(kUnassigned); }

std::vector<std::uint32_t> GraphemeIdentityTable::identify(std::string_view text) {
  std::vector<std::uint32_t> out;
  out.reserve(text.size());
  if (isAscii(text)) {
    identifyAscii(text, out);
  } else {
    identifyUnicode(text, out);
  }
  return out;
}

void GraphemeIdentityTable::identifyAscii(std::string_view text, std::vector<std::uint32_t>& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out.push_back(asciiIdentity(kCarriageReturnLineFeed));
      ++i;
    } else {
      out.push_back(asciiIdentity(static_cast<unsigned char>(text[i])));
    }
  }
}

void GraphemeIdentityTable::identifyUnicode(std::string_view text,
                                            std::vector<std::uint32_t>& out) {
  icu::BreakIterator* breaks = characterBreaks();
  UErrorCode status = U_ZERO_ERROR;
  UText utext = UTEXT_INITIALIZER;
  utext_openUTF8(&utext, text.data(), static_cast<int64_t>(text.size()), &status);
  if (breaks != nullptr) breaks->setText(&utext, status);
  if (breaks == nullptr || U_FAILURE(status)) {
    // Without segmentation every scalar stands alone: still a result, never a crash.
    utext_close(&utext);
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t start = i;
      UChar32 c;
      U8_NEXT(text.data(), i, text.size(), c);
      out.push_back(clusterIdentity(text.substr(start, i - start)));
    }
    return;
  }
  std::int32_t start = breaks->first();
  for (std::int32_t end = breaks->next(); end != icu::BreakIterator::DONE;
       start = end, end = breaks->next()) {
    out.push_back(clusterIdentity(
        text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start))));
  }
  utext_close(&utext);
}

std::uint32_t GraphemeIdentityTable::asciiIdentity(unsigned char byte) {
  std::uint32_t& identity = ascii_[byte];
  if (identity == kUnassigned) identity = fresh();
  return identity;
}

std::uint32_t GraphemeIdentityTable::clusterIdentity(std::string_view cluster) {
  if (cluster == "\r\n") return asciiIdentity(kCarriageReturnLineFeed);
  std::size_t i = 0;
  UChar32 first;
  U8_NEXT(cluster.data(), i, cluster.size(), first);
  if (first < 0) first = 0xFFFD;
  if (i == cluster.size()) return scalarIdentity(static_cast<char32_t>(first));

  const auto known = clusters_.find(std::string(cluster));
  if (known != clusters_.end()) return known->second;
  icu::UnicodeString decomposed = icu::UnicodeString::fromUTF8(
      icu::StringPiece(cluster.data(), static_cast<std::int32_t>(cluster.size())));
  if (const icu::Normalizer2* nfd = decomposition()) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString normalized = nfd->normalize(decomposed, status);
    if (U_SUCCESS(status)) decomposed = std::move(normalized);
  }
  const std::uint32_t identity = canonicalIdentity(toU16(decomposed));
  clusters_.emplace(std::string(cluster), identity);
  return identity;
}

std::uint32_t GraphemeIdentityTable::scalarIdentity(char32_t scalar) {
  if (scalar < 0x80) return asciiIdentity(static_cast<unsigned char>(scalar));
  const auto known = scalars_.find(scalar);
  if (known != scalars_.end()) return known->second;

  std::uint32_t identity;
  icu::UnicodeString decomposed;
  const icu::Normalizer2* nfd = decomposition();
  if (nfd == nullptr || !nfd->getDecomposition(static_cast<UChar32>(scalar), decomposed)) {
    identity = fresh();  // its own canonical form
  } else if (decomposed.countChar32() == 1) {
    identity = scalarIdentity(static_cast<char32_t>(decomposed.char32At(0)));  // a singleton
  } else {
    identity = canonicalIdentity(toU16(decomposed));
  }
  scalars_.emplace(scalar, identity);
  return identity;
}

std::uint32_t GraphemeIdentityTable::canonicalIdentity(const std::u16string& decomposed) {
  // A canonical decomposition of one scalar is the scalar itself or a singleton handled by
  // scalarIdentity; here it has two or more scalars, so it never collides with those.
  const auto [entry, inserted] = canonical_.try_emplace(decomposed, next_);
  if (inserted) ++next_;
  return entry->second;
}

}  // namespace corvane
