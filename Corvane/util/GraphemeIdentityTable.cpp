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

// The slot a code point's search starts at, in a table of mask + 1 slots.
std::size_t slotOf(char32_t codePoint, std::size_t mask) {
  return static_cast<std::size_t>((std::uint64_t{codePoint} * 0x9E3779B97F4A7C15ull) >> 40) & mask;
}

}  // namespace

GraphemeIdentityTable::Kind GraphemeIdentityTable::kindOf(char32_t codePoint) {
  const auto kind = static_cast<UGraphemeClusterBreak>(
      u_getIntPropertyValue(static_cast<UChar32>(codePoint), UCHAR_GRAPHEME_CLUSTER_BREAK));
  switch (kind) {
    case U_GCB_OTHER:
      return Kind::Other;
    case U_GCB_CONTROL:
      return Kind::Control;
    case U_GCB_CR:
      return Kind::CarriageReturn;
    case U_GCB_LF:
      return Kind::LineFeed;
    case U_GCB_EXTEND:
      // Bengali to Sinhala: the scripts whose viramas join consonants into conjuncts.
      return codePoint >= 0x0900 && codePoint <= 0x0DFF ? Kind::IndicExtend : Kind::Extend;
    case U_GCB_ZWJ:
      return Kind::ZeroWidthJoiner;
    case U_GCB_SPACING_MARK:
      return Kind::SpacingMark;
    case U_GCB_PREPEND:
      return Kind::Prepend;
    case U_GCB_REGIONAL_INDICATOR:
      return Kind::RegionalIndicator;
    case U_GCB_L:
      return Kind::HangulL;
    case U_GCB_V:
      return Kind::HangulV;
    case U_GCB_T:
      return Kind::HangulT;
    case U_GCB_LV:
      return Kind::HangulLV;
    case U_GCB_LVT:
      return Kind::HangulLVT;
    default:
      return Kind::Unusual;
  }
}

std::vector<std::uint32_t> GraphemeIdentityTable::identify(std::string_view text) {
  std::vector<std::uint32_t> out;
  identify(text, out);
  return out;
}

void GraphemeIdentityTable::identify(std::string_view text, std::vector<std::uint32_t>& out) {
  out.clear();
  piece_.clear();
  // The text is cut wherever no rule can join the code points on either side; each piece is
  // then split into characters.
  bool afterVirama = false;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t codePoint = nextScalar(text, i);
    Scalar facts{codePoint, Kind::Other};
    if (codePoint >= 0x80) {
      facts = scalar(codePoint);
    } else if (codePoint == '\r') {
      facts.kind = Kind::CarriageReturn;
    } else if (codePoint == '\n') {
      facts.kind = Kind::LineFeed;
    } else if (codePoint < 0x20 || codePoint == 0x7F) {
      facts.kind = Kind::Control;
    }
    if (!piece_.empty() && !mayJoin(piece_.back().facts.kind, facts.kind, afterVirama)) {
      identifyPiece(text, out);
      piece_.clear();
    }
    piece_.push_back({facts, start, i});
    if (facts.kind == Kind::IndicExtend) {
      afterVirama = true;
    } else if (facts.kind != Kind::Extend && facts.kind != Kind::ZeroWidthJoiner) {
      afterVirama = false;
    }
  }
  if (!piece_.empty()) identifyPiece(text, out);
}

void GraphemeIdentityTable::clear() {
  scalars_.clear();
  scalarCount_ = 0;
  clusters_.clear();
  canonical_.clear();
  next_ = kCarriageReturnLineFeed + 1;
}

// Whether some boundary rule might keep `before` and `after` together: generous, since a piece
// is split exactly afterwards; a boundary is only taken here where it is certain.
bool GraphemeIdentityTable::mayJoin(Kind before, Kind after, bool afterVirama) {
  if (before == Kind::CarriageReturn) return after == Kind::LineFeed;
  if (before == Kind::Control || before == Kind::LineFeed) return false;
  if (after == Kind::Control || after == Kind::CarriageReturn || after == Kind::LineFeed) {
    return false;
  }
  switch (after) {
    case Kind::Extend:
    case Kind::IndicExtend:
    case Kind::ZeroWidthJoiner:
    case Kind::SpacingMark:
    case Kind::Unusual:
      return true;
    default:
      break;
  }
  switch (before) {
    case Kind::Prepend:
    case Kind::ZeroWidthJoiner:  // emoji sequences
    case Kind::Unusual:
      return true;
    case Kind::Extend:
    case Kind::IndicExtend:
      return afterVirama;  // a conjunct may go on with the next consonant
    case Kind::RegionalIndicator:
      return after == Kind::RegionalIndicator;
    case Kind::HangulL:
    case Kind::HangulV:
    case Kind::HangulT:
    case Kind::HangulLV:
    case Kind::HangulLVT:
      return after >= Kind::HangulL && after <= Kind::HangulLVT;
    default:
      return false;
  }
}

// The boundary rules for pieces of a base, marks, Hangul syllable parts and regional indicators:
// CR LF, marks and spacing marks after anything, the Hangul syllable sequences, and regional
// indicators in pairs (`indicatorsBefore` of them run up to `before`).
bool GraphemeIdentityTable::joinsByTheRules(Kind before, Kind after, std::size_t indicatorsBefore) {
  using K = Kind;
  if (before == K::CarriageReturn) return after == K::LineFeed;
  if (after == K::Extend || after == K::SpacingMark) return true;
  if (before == K::HangulL) {
    return after == K::HangulL || after == K::HangulV || after == K::HangulLV ||
           after == K::HangulLVT;
  }
  if (before == K::HangulLV || before == K::HangulV) {
    return after == K::HangulV || after == K::HangulT;
  }
  if (before == K::HangulLVT || before == K::HangulT) return after == K::HangulT;
  if (before == K::RegionalIndicator && after == K::RegionalIndicator) {
    return indicatorsBefore % 2 == 1;
  }
  return false;
}

void GraphemeIdentityTable::identifyPiece(std::string_view text, std::vector<std::uint32_t>& out) {
  if (piece_.size() == 1) {
    out.push_back(piece_.front().facts.identity);
    return;
  }
  const std::string_view whole =
      text.substr(piece_.front().start, piece_.back().end - piece_.front().start);
  for (const PieceScalar& scalar : piece_) {
    switch (scalar.facts.kind) {
      case Kind::Prepend:
      case Kind::ZeroWidthJoiner:
      case Kind::IndicExtend:
      case Kind::Control:
      case Kind::Unusual:
        identifyWithBreakIterator(whole, out);
        return;
      default:
        break;
    }
  }
  std::size_t clusterStart = 0;
  std::size_t indicators = piece_.front().facts.kind == Kind::RegionalIndicator ? 1 : 0;
  const auto emit = [&](std::size_t end) {
    if (end - clusterStart == 1) {
      out.push_back(piece_[clusterStart].facts.identity);
    } else {
      const std::size_t from = piece_[clusterStart].start;
      out.push_back(clusterIdentity(text.substr(from, piece_[end - 1].end - from)));
    }
  };
  for (std::size_t k = 1; k < piece_.size(); ++k) {
    const Kind before = piece_[k - 1].facts.kind;
    const Kind after = piece_[k].facts.kind;
    const bool joins = joinsByTheRules(before, after, indicators);
    indicators = after == Kind::RegionalIndicator ? indicators + 1 : 0;
    if (!joins) {
      emit(k);
      clusterStart = k;
    }
  }
  emit(piece_.size());
}

void GraphemeIdentityTable::identifyWithBreakIterator(std::string_view stretch,
                                                      std::vector<std::uint32_t>& out) {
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
  if (!scalars_.empty()) {
    const std::size_t mask = scalars_.size() - 1;
    for (std::size_t k = slotOf(codePoint, mask);; k = (k + 1) & mask) {
      const Slot& slot = scalars_[k];
      if (slot.codePoint == codePoint) return slot.facts;
      if (slot.codePoint == 0) break;
    }
  }
  const Scalar facts = learnScalar(codePoint);  // may itself learn a singleton's target
  if (2 * (scalarCount_ + 1) > scalars_.size()) growScalars();
  const std::size_t mask = scalars_.size() - 1;
  std::size_t k = slotOf(codePoint, mask);
  while (scalars_[k].codePoint != 0) k = (k + 1) & mask;
  scalars_[k] = {codePoint, facts};
  ++scalarCount_;
  return facts;
}

void GraphemeIdentityTable::growScalars() {
  std::vector<Slot> old(std::max<std::size_t>(64, 2 * scalars_.size()));
  old.swap(scalars_);
  const std::size_t mask = scalars_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.codePoint == 0) continue;
    std::size_t k = slotOf(slot.codePoint, mask);
    while (scalars_[k].codePoint != 0) k = (k + 1) & mask;
    scalars_[k] = slot;
  }
}

GraphemeIdentityTable::Scalar GraphemeIdentityTable::learnScalar(char32_t codePoint) {
  const Kind kind = kindOf(codePoint);
  icu::UnicodeString decomposed;
  const icu::Normalizer2* nfd = decomposition();
  // ICU's quick-check data says most code points are their own canonical form: no
  // decomposition to look up.
  const bool ownForm =
      u_getIntPropertyValue(static_cast<UChar32>(codePoint), UCHAR_NFD_QUICK_CHECK) == UNORM_YES;
  if (ownForm || nfd == nullptr ||
      !nfd->getDecomposition(static_cast<UChar32>(codePoint), decomposed)) {
    return {fresh(), kind};
  }
  if (decomposed.countChar32() == 1) {  // a singleton: the same character as its target
    const auto target = static_cast<char32_t>(decomposed.char32At(0));
    return {target < 0x80 ? target : scalar(target).identity, kind};
  }
  return {canonicalIdentity(toU16(decomposed)), kind};
}

std::uint32_t GraphemeIdentityTable::canonicalIdentity(const std::u16string& decomposed) {
  // A canonical decomposition of one scalar is the scalar itself or a singleton handled by
  // learnScalar; here it has two or more scalars, so it never collides with those.
  const auto [entry, inserted] = canonical_.try_emplace(decomposed, next_);
  if (inserted) ++next_;
  return entry->second;
}

}  // namespace corvane
