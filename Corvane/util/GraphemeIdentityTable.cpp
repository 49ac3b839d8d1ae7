#include "Corvane/util/GraphemeIdentityTable.hpp"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <memory>

namespace corvane {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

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

// The code point starting at byte `i` (U+FFFD for an ill-formed sequence); moves `i` past it.
char32_t nextScalar(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  UChar32 c;
  U8_NEXT(text.data(), i, text.size(), c);
  return c < 0 ? kReplacementCharacter : static_cast<char32_t>(c);
}

// Whether no boundary rule can join a code point of this class to the one before or after it:
// Other (letters, digits, symbols, most of every script) and the controls, which always stand
// alone except for CR LF. Every rule that keeps two code points together (marks and joiners
// after a base, spacing marks, prepended signs, Hangul syllable parts, regional indicator
// pairs, emoji sequences, conjuncts joined by a virama) has a code point of another class on
// at least one side.
bool neverJoins(char32_t codePoint) {
  const auto kind = static_cast<UGraphemeClusterBreak>(
      u_getIntPropertyValue(static_cast<UChar32>(codePoint), UCHAR_GRAPHEME_CLUSTER_BREAK));
  return kind == U_GCB_OTHER || kind == U_GCB_CONTROL || kind == U_GCB_CR || kind == U_GCB_LF;
}

}  // namespace

std::vector<std::uint32_t> GraphemeIdentityTable::identify(std::string_view text) {
  std::vector<std::uint32_t> out;
  identify(text, out);
  return out;
}

void GraphemeIdentityTable::identify(std::string_view text, std::vector<std::uint32_t>& out) {
  out.clear();
  // The text is cut at every boundary between two code points that never join; a piece of one
  // code point is a character, a longer piece goes to the break iterator.
  std::size_t pieceStart = 0;
  std::size_t pieceScalars = 0;
  std::uint32_t firstIdentity = 0;
  char32_t previous = 0;
  bool previousAlone = true;
  const auto finishPiece = [&](std::size_t end) {
    if (pieceScalars == 1) {
      out.push_back(firstIdentity);
    } else if (pieceScalars > 1) {
      identifyStretch(text.substr(pieceStart, end - pieceStart), out);
    }
  };
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t codePoint = nextScalar(text, i);
    const Scalar facts = codePoint < 0x80 ? Scalar{codePoint, true} : scalar(codePoint);
    const bool boundary =
        previousAlone && facts.standsAlone && !(previous == '\r' && codePoint == '\n');
    if (boundary) {
      finishPiece(start);
      pieceStart = start;
      pieceScalars = 0;
    }
    if (pieceScalars++ == 0) firstIdentity = facts.identity;
    previous = codePoint;
    previousAlone = facts.standsAlone;
  }
  finishPiece(text.size());
}

void GraphemeIdentityTable::clear() {
  scalars_.clear();
  clusters_.clear();
  canonical_.clear();
  next_ = kCarriageReturnLineFeed + 1;
}

void GraphemeIdentityTable::identifyStretch(std::string_view stretch,
                                            std::vector<std::uint32_t>& out) {
  if (stretch == "\r\n") {
    out.push_back(kCarriageReturnLineFeed);
    return;
  }
  icu::BreakIterator* breaks = characterBreaks();
  UErrorCode status = U_ZERO_ERROR;
  UText utext = UTEXT_INITIALIZER;
  utext_openUTF8(&utext, stretch.data(), static_cast<int64_t>(stretch.size()), &status);
  if (breaks != nullptr) breaks->setText(&utext, status);
  if (breaks == nullptr || U_FAILURE(status)) {
    // Without segmentation every scalar stands alone: still a result, never a crash.
    utext_close(&utext);
    for (std::size_t i = 0; i < stretch.size();) {
      const std::size_t start = i;
      nextScalar(stretch, i);
      out.push_back(clusterIdentity(stretch.substr(start, i - start)));
    }
    return;
  }
  std::int32_t start = breaks->first();
  for (std::int32_t end = breaks->next(); end != icu::BreakIterator::DONE;
       start = end, end = breaks->next()) {
    out.push_back(clusterIdentity(
        stretch.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start))));
  }
  utext_close(&utext);
}

std::uint32_t GraphemeIdentityTable::clusterIdentity(std::string_view cluster) {
  if (cluster == "\r\n") return kCarriageReturnLineFeed;
  std::size_t i = 0;
  const char32_t first = nextScalar(cluster, i);
  if (i == cluster.size()) return first < 0x80 ? first : scalar(first).identity;

  const auto known = clusters_.find(cluster);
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

GraphemeIdentityTable::Scalar GraphemeIdentityTable::scalar(char32_t codePoint) {
  const auto known = scalars_.find(codePoint);
  if (known != scalars_.end()) return known->second;
  const Scalar facts = learnScalar(codePoint);
  scalars_.emplace(codePoint, facts);
  return facts;
}

GraphemeIdentityTable::Scalar GraphemeIdentityTable::learnScalar(char32_t codePoint) {
  const bool standsAlone = neverJoins(codePoint);
  icu::UnicodeString decomposed;
  const icu::Normalizer2* nfd = decomposition();
  // ICU's quick-check data says most code points are their own canonical form: no
  // decomposition to look up.
  const bool ownForm =
      u_getIntPropertyValue(static_cast<UChar32>(codePoint), UCHAR_NFD_QUICK_CHECK) == UNORM_YES;
  if (ownForm || nfd == nullptr ||
      !nfd->getDecomposition(static_cast<UChar32>(codePoint), decomposed)) {
    return {fresh(), standsAlone};
  }
  if (decomposed.countChar32() == 1) {  // a singleton: the same character as its target
    const auto target = static_cast<char32_t>(decomposed.char32At(0));
    return {target < 0x80 ? target : scalar(target).identity, standsAlone};
  }
  return {canonicalIdentity(toU16(decomposed)), standsAlone};
}

std::uint32_t GraphemeIdentityTable::canonicalIdentity(const std::u16string& decomposed) {
  // A canonical decomposition of one scalar is the scalar itself or a singleton handled by
  // learnScalar; here it has two or more scalars, so it never collides with those.
  const auto [entry, inserted] = canonical_.try_emplace(decomposed, next_);
  if (inserted) ++next_;
  return entry->second;
}

}  // namespace corvane
