#include "Corvane/util/GraphemeIdentityTable.hpp"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <array>
#include <memory>

namespace corvane {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kCapitalSigma = 0x03A3;
constexpr char32_t kSmallSigma = 0x03C3;
constexpr char32_t kFinalSigma = 0x03C2;
constexpr char32_t kCapitalIWithDotAbove = 0x0130;
constexpr char32_t kCombiningDotAbove = 0x0307;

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

// The code point starting at byte `i` (U+FFFD for an ill-formed sequence, and `wellFormed`
// false); moves `i` past it.
char32_t nextScalar(std::string_view text, std::size_t& i, bool& wellFormed) {
  const auto lead = static_cast<unsigned char>(text[i]);
  wellFormed = true;
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  UChar32 c;
  U8_NEXT(text.data(), i, text.size(), c);
  wellFormed = c >= 0;
  return c < 0 ? kReplacementCharacter : static_cast<char32_t>(c);
}

std::uint8_t caseFlagsOf(char32_t codePoint, char32_t lower) {
  const auto c = static_cast<UChar32>(codePoint);
  std::uint8_t flags = 0;
  if (u_hasBinaryProperty(c, UCHAR_CASED)) flags |= 1;
  if (u_hasBinaryProperty(c, UCHAR_CASE_IGNORABLE)) flags |= 2;
  if (lower != codePoint || codePoint == kCapitalIWithDotAbove) flags |= 4;
  return flags;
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

// ASCII's facts are fixed: letters are cased, and the apostrophe, full stop, colon, circumflex
// and grave accent are case-ignorable.
inline const GraphemeIdentityTable::Scalar& GraphemeIdentityTable::asciiFacts(unsigned char c) {
  static constexpr std::array<Scalar, 128> kFacts = [] {
    std::array<Scalar, 128> table{};
    for (char32_t a = 0; a < table.size(); ++a) {
      Kind kind = Kind::Other;
      if (a == '\r') {
        kind = Kind::CarriageReturn;
      } else if (a == '\n') {
        kind = Kind::LineFeed;
      } else if (a < 0x20 || a == 0x7F) {
        kind = Kind::Control;
      }
      const bool upper = a >= 'A' && a <= 'Z';
      const bool letter = upper || (a >= 'a' && a <= 'z');
      const bool ignorable = a == '\'' || a == '.' || a == ':' || a == '^' || a == '`';
      const auto flags = static_cast<std::uint8_t>(
          (letter ? kCased : 0) | (ignorable ? kCaseIgnorable : 0) | (upper ? kLowers : 0));
      table[a] = {static_cast<std::uint32_t>(a), kind, flags, upper ? a | 0x20 : a};
    }
    return table;
  }();
  return kFacts[c];
}

// Whether some boundary rule might keep `before` and `after` together: generous, since a piece
// is split exactly afterwards; a boundary is only taken here where it is certain.
constexpr bool GraphemeIdentityTable::mayJoin(Kind before, Kind after, bool afterVirama) {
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

inline const GraphemeIdentityTable::Scalar& GraphemeIdentityTable::scalar(char32_t codePoint) {
  const std::size_t block = codePoint >> 8;
  if (block < scalarBlocks_.size() && scalarBlocks_[block]) {
    const Scalar& facts = (*scalarBlocks_[block])[codePoint & 0xFF];
    if (facts.identity != 0) return facts;
  }
  return learnAndKeep(codePoint);
}

const GraphemeIdentityTable::Scalar& GraphemeIdentityTable::learnAndKeep(char32_t codePoint) {
  const Scalar facts = learnScalar(codePoint);  // may itself learn a singleton's target
  const std::size_t block = codePoint >> 8;     // decoding gives no code point past U+10FFFF
  if (scalarBlocks_.empty()) scalarBlocks_.resize((0x10FFFF >> 8) + 1);
  if (!scalarBlocks_[block]) scalarBlocks_[block] = std::make_unique<ScalarBlock>();
  Scalar& kept = (*scalarBlocks_[block])[codePoint & 0xFF];
  kept = facts;
  return kept;
}

std::vector<std::uint32_t> GraphemeIdentityTable::identify(std::string_view text, bool lowerCase) {
  std::vector<std::uint32_t> out;
  identify(text, lowerCase, out);
  return out;
}

void GraphemeIdentityTable::identify(std::string_view text, bool lowerCase,
                                     std::vector<std::uint32_t>& out) {
  static constexpr auto kMayJoin = [] {
    constexpr std::size_t kinds = static_cast<std::size_t>(Kind::Unusual) + 1;
    std::array<std::array<std::array<bool, kinds>, kinds>, 2> table{};
    for (std::size_t virama = 0; virama < 2; ++virama)
      for (std::size_t before = 0; before < kinds; ++before)
        for (std::size_t after = 0; after < kinds; ++after)
          table[virama][before][after] =
              mayJoin(static_cast<Kind>(before), static_cast<Kind>(after), virama == 1);
    return table;
  }();
  out.clear();
  piece_.clear();
  // The code point added last. While it may still join the next one it is pending: alone (most
  // characters, kept out of piece_) or as the end of the piece being gathered in piece_.
  PieceScalar last{};
  bool pending = false;
  bool afterVirama = false;
  // Inlined at every use: it is the body of the loop.
  const auto add = [&](char32_t codePoint, const Scalar& facts) __attribute__((always_inline)) {
    const PieceScalar scalar{codePoint, facts.identity, facts.kind};
    if (pending && kMayJoin[afterVirama][static_cast<std::size_t>(last.kind)]
                           [static_cast<std::size_t>(facts.kind)]) {
      if (piece_.empty()) piece_.push_back(last);
      piece_.push_back(scalar);
    } else {
      if (!piece_.empty()) {
        emitPiece(out);
        piece_.clear();
      } else if (pending) {
        out.push_back(last.identity);
      }
      pending = true;
    }
    last = scalar;
    if (facts.kind == Kind::IndicExtend) {
      afterVirama = true;
    } else if (facts.kind != Kind::Extend && facts.kind != Kind::ZeroWidthJoiner) {
      afterVirama = false;
    }
  };
  // For the final sigma: whether the last code point so far that is not case-ignorable is cased.
  bool afterCased = false;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      const Scalar& facts = asciiFacts(lead);
      if ((facts.caseFlags & kCaseIgnorable) == 0) afterCased = (facts.caseFlags & kCased) != 0;
      const Scalar& added = lowerCase ? asciiFacts(static_cast<unsigned char>(facts.lower)) : facts;
      add(added.identity, added);  // an ASCII character's identity is its code
      continue;
    }
    bool wellFormed = true;
    char32_t codePoint = nextScalar(text, i, wellFormed);
    const Scalar* facts = &scalar(codePoint);
    const std::uint8_t caseFlags = wellFormed ? facts->caseFlags : 0;  // ends the sigma's context
    if (lowerCase && (caseFlags & kLowers) != 0) {
      if (codePoint == kCapitalIWithDotAbove) {
        add('i', asciiFacts('i'));
        codePoint = kCombiningDotAbove;
      } else if (codePoint == kCapitalSigma) {
        codePoint = afterCased && !followedByCasedLetter(text, i) ? kFinalSigma : kSmallSigma;
      } else {
        codePoint = facts->lower;
      }
      facts = codePoint < 0x80 ? &asciiFacts(static_cast<unsigned char>(codePoint))
                               : &scalar(codePoint);
    }
    if ((caseFlags & kCaseIgnorable) == 0) afterCased = (caseFlags & kCased) != 0;
    add(codePoint, *facts);
  }
  if (!piece_.empty()) {
    emitPiece(out);
    piece_.clear();
  } else if (pending) {
    out.push_back(last.identity);
  }
}

// Whether the text from byte `from` on begins with case-ignorable code points and then a cased
// one: a capital sigma before it is no final sigma.
bool GraphemeIdentityTable::followedByCasedLetter(std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size();) {
    bool wellFormed = true;
    const char32_t codePoint = nextScalar(text, i, wellFormed);
    if (!wellFormed) return false;
    const std::uint8_t flags = codePoint < 0x80
                                   ? asciiFacts(static_cast<unsigned char>(codePoint)).caseFlags
                                   : scalar(codePoint).caseFlags;
    if ((flags & kCaseIgnorable) == 0) return (flags & kCased) != 0;
  }
  return false;
}

void GraphemeIdentityTable::clear() {
  scalarBlocks_.clear();
  clusters_.clear();
  pieces_.clear();
  pieceIdentities_.clear();
  canonical_.clear();
  next_ = kCarriageReturnLineFeed + 1;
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

void GraphemeIdentityTable::splitPiece(std::vector<std::uint32_t>& out) {
  for (const PieceScalar& scalar : piece_) {
    switch (scalar.kind) {
      case Kind::Prepend:
      case Kind::ZeroWidthJoiner:
      case Kind::IndicExtend:
      case Kind::Control:
      case Kind::Unusual:
        splitWithBreakIterator(out);
        return;
      default:
        break;
    }
  }
  std::size_t clusterStart = 0;
  std::size_t indicators = piece_.front().kind == Kind::RegionalIndicator ? 1 : 0;
  for (std::size_t k = 1; k < piece_.size(); ++k) {
    const Kind before = piece_[k - 1].kind;
    const Kind after = piece_[k].kind;
    const bool joins = joinsByTheRules(before, after, indicators);
    indicators = after == Kind::RegionalIndicator ? indicators + 1 : 0;
    if (!joins) {
      out.push_back(clusterIdentity(clusterStart, k));
      clusterStart = k;
    }
  }
  out.push_back(clusterIdentity(clusterStart, piece_.size()));
}

void GraphemeIdentityTable::splitWithBreakIterator(std::vector<std::uint32_t>& out) {
  pieceText_.clear();
  pieceOffsets_.clear();
  for (const PieceScalar& scalar : piece_) {
    pieceOffsets_.push_back(pieceText_.size());
    char bytes[U8_MAX_LENGTH];
    std::size_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, static_cast<UChar32>(scalar.codePoint));
    pieceText_.append(bytes, length);
  }
  pieceOffsets_.push_back(pieceText_.size());
  icu::BreakIterator* breaks = characterBreaks();
  UErrorCode status = U_ZERO_ERROR;
  UText utext = UTEXT_INITIALIZER;
  utext_openUTF8(&utext, pieceText_.data(), static_cast<int64_t>(pieceText_.size()), &status);
  if (breaks != nullptr) breaks->setText(&utext, status);
  if (breaks == nullptr || U_FAILURE(status)) {
    // Without segmentation every scalar stands alone: still a result, never a crash.
    utext_close(&utext);
    for (std::size_t k = 0; k < piece_.size(); ++k) out.push_back(clusterIdentity(k, k + 1));
    return;
  }
  std::size_t first = 0;
  breaks->first();
  for (std::int32_t end = breaks->next(); end != icu::BreakIterator::DONE; end = breaks->next()) {
    std::size_t last = first;
    while (pieceOffsets_[last] < static_cast<std::size_t>(end)) ++last;
    out.push_back(clusterIdentity(first, last));
    first = last;
  }
  utext_close(&utext);
}

// A piece of several code points: its characters' identities, cut once and then remembered.
void GraphemeIdentityTable::emitPiece(std::vector<std::uint32_t>& out) {
  // A long run (of flags, say) is cut afresh: remembering every one would let memory grow with
  // texts that bring no new characters.
  constexpr std::size_t kLongestRemembered = 8;
  constexpr std::size_t kMostRemembered = 4096;
  const std::size_t length = piece_.size();
  if (length > kLongestRemembered) return splitPiece(out);
  const std::uint32_t hash = SequenceTable::hashOf(piece_.data(), length);
  if (const auto* known = pieces_.find(hash, piece_.data(), length)) {
    const auto from = pieceIdentities_.begin() + known->value;
    out.insert(out.end(), from, from + known->count);
    return;
  }
  const std::size_t before = out.size();
  splitPiece(out);
  if (pieces_.size() >= kMostRemembered) {
    pieces_.clear();
    pieceIdentities_.clear();
  }
  pieces_.insert(hash, piece_.data(), length, static_cast<std::uint32_t>(pieceIdentities_.size()),
                 static_cast<std::uint32_t>(out.size() - before));
  pieceIdentities_.insert(pieceIdentities_.end(), out.begin() + static_cast<std::ptrdiff_t>(before),
                          out.end());
}

// The identity of the character made of the piece's code points `first` to `last` (exclusive).
std::uint32_t GraphemeIdentityTable::clusterIdentity(std::size_t first, std::size_t last) {
  const std::size_t length = last - first;
  if (length == 1) return piece_[first].identity;
  if (length == 2 && piece_[first].codePoint == '\r' && piece_[first + 1].codePoint == '\n') {
    return kCarriageReturnLineFeed;
  }
  const PieceScalar* const start = piece_.data() + first;
  const std::uint32_t hash = SequenceTable::hashOf(start, length);
  if (const auto* known = clusters_.find(hash, start, length)) return known->value;
  const std::uint32_t identity = learnCluster(first, last);
  clusters_.insert(hash, start, length, identity, 1);
  return identity;
}

std::uint32_t GraphemeIdentityTable::SequenceTable::hashOf(const PieceScalar* first,
                                                           std::size_t length) {
  auto hash = static_cast<std::uint32_t>(length);
  for (std::size_t k = 0; k < length; ++k) hash = (hash ^ first[k].codePoint) * 0x01000193u;
  return hash;
}

const GraphemeIdentityTable::SequenceTable::Slot* GraphemeIdentityTable::SequenceTable::find(
    std::uint32_t hash, const PieceScalar* first, std::size_t length) const {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t index = (hash * 0x9E3779B1u) & mask;; index = (index + 1) & mask) {
    const Slot& slot = slots_[index];
    if (slot.length == 0) return nullptr;
    if (slot.hash != hash || slot.length != length) continue;
    bool same = true;
    for (std::size_t k = 0; k < length && same; ++k) {
      same = keys_[slot.start + k] == first[k].codePoint;
    }
    if (same) return &slot;
  }
}

void GraphemeIdentityTable::SequenceTable::insert(std::uint32_t hash, const PieceScalar* first,
                                                  std::size_t length, std::uint32_t value,
                                                  std::uint32_t count) {
  if (2 * (size_ + 1) > slots_.size()) grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t index = (hash * 0x9E3779B1u) & mask;
  while (slots_[index].length != 0) index = (index + 1) & mask;
  slots_[index] = {hash, static_cast<std::uint32_t>(keys_.size()),
                   static_cast<std::uint32_t>(length), value, count};
  for (std::size_t k = 0; k < length; ++k) keys_.push_back(first[k].codePoint);
  ++size_;
}

void GraphemeIdentityTable::SequenceTable::grow() {
  std::vector<Slot> old(std::max<std::size_t>(64, 2 * slots_.size()));
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.length == 0) continue;
    std::size_t index = (slot.hash * 0x9E3779B1u) & mask;
    while (slots_[index].length != 0) index = (index + 1) & mask;
    slots_[index] = slot;
  }
}

void GraphemeIdentityTable::SequenceTable::clear() {
  slots_.clear();
  keys_.clear();
  size_ = 0;
}

// The identity of a character of several code points seen for the first time: that of its
// canonical decomposition.
std::uint32_t GraphemeIdentityTable::learnCluster(std::size_t first, std::size_t last) {
  icu::UnicodeString decomposed;
  for (std::size_t k = first; k < last; ++k) {
    decomposed.append(static_cast<UChar32>(piece_[k].codePoint));
  }
  if (const icu::Normalizer2* nfd = decomposition()) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString normalized = nfd->normalize(decomposed, status);
    if (U_SUCCESS(status)) decomposed = std::move(normalized);
  }
  return canonicalIdentity(toU16(decomposed));
}

GraphemeIdentityTable::Scalar GraphemeIdentityTable::learnScalar(char32_t codePoint) {
  const auto c = static_cast<UChar32>(codePoint);
  const auto lower = static_cast<char32_t>(u_tolower(c));
  Scalar facts{0, kindOf(codePoint), caseFlagsOf(codePoint, lower), lower};
  icu::UnicodeString decomposed;
  const icu::Normalizer2* nfd = decomposition();
  // ICU's quick-check data says most code points are their own canonical form: no
  // decomposition to look up.
  const bool ownForm = u_getIntPropertyValue(c, UCHAR_NFD_QUICK_CHECK) == UNORM_YES;
  if (ownForm || nfd == nullptr || !nfd->getDecomposition(c, decomposed)) {
    facts.identity = fresh();
  } else if (decomposed.countChar32() == 1) {  // a singleton: the same character as its target
    const auto target = static_cast<char32_t>(decomposed.char32At(0));
    facts.identity = target < 0x80 ? target : scalar(target).identity;
  } else {
    facts.identity = canonicalIdentity(toU16(decomposed));
  }
  return facts;
}

std::uint32_t GraphemeIdentityTable::canonicalIdentity(const std::u16string& decomposed) {
  // A canonical decomposition of one scalar is the scalar itself or a singleton handled by
  // learnScalar; here it has two or more scalars, so it never collides with those.
  const auto [entry, inserted] = canonical_.try_emplace(decomposed, next_);
  if (inserted) ++next_;
  return entry->second;
}

}  // namespace corvane
