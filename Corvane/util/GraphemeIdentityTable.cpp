#include "Corvane/util/GraphemeIdentityTable.hpp"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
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
  if (codePoint == kCapitalSigma || codePoint == kCapitalIWithDotAbove) flags |= 8;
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
      const char32_t lower = upper ? a | 0x20 : a;
      table[a] = {
          {Form{static_cast<std::uint32_t>(a), a}, Form{lower, lower}}, {kind, kind}, flags, true};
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
  // identify() made the table of blocks, and decoding gives no code point past U+10FFFF.
  if (const auto& block = scalarBlocks_[codePoint >> 8]) {
    const Scalar& facts = (*block)[codePoint & 0xFF];
    if (facts.known) return facts;
  }
  return learnAndKeep(codePoint);
}

const GraphemeIdentityTable::Scalar& GraphemeIdentityTable::learnAndKeep(char32_t codePoint) {
  const Scalar facts = learnScalar(codePoint);  // may itself learn a singleton's target
  const std::size_t block = codePoint >> 8;
  if (!scalarBlocks_[block]) scalarBlocks_[block] = std::make_unique<ScalarBlock>();
  Scalar& kept = (*scalarBlocks_[block])[codePoint & 0xFF];
  kept = facts;
  return kept;
}

GraphemeIdentityTable::GraphemeIdentityTable() { resetScalars(); }

// The table of blocks for every code point, with ASCII's fixed facts in the first block.
void GraphemeIdentityTable::resetScalars() {
  scalarBlocks_.clear();
  scalarBlocks_.resize((0x10FFFF >> 8) + 1);
  auto first = std::make_unique<ScalarBlock>();
  for (unsigned char c = 0; c < 0x80; ++c) (*first)[c] = asciiFacts(c);
  scalarBlocks_[0] = std::move(first);
}

std::vector<std::uint32_t> GraphemeIdentityTable::identify(std::string_view text, bool lowerCase) {
  std::vector<std::uint32_t> out;
  out.resize(identify(text, lowerCase, out).size());
  return out;
}

std::span<const std::uint32_t> GraphemeIdentityTable::identify(std::string_view text,
                                                               bool lowerCase,
                                                               std::vector<std::uint32_t>& buffer) {
  // A text has at most one code point, and so one character, per byte. The buffers only grow,
  // and the bits of joins_ are written word by word, so nothing needs clearing.
  if (buffer.size() < text.size()) buffer.resize(text.size());
  if (codePoints_.size() < text.size()) {
    codePoints_.resize(text.size());
    caseFlags_.resize(text.size());
  }
  if (joins_.size() < text.size() / 64 + 1) joins_.resize(text.size() / 64 + 1);
  const std::size_t characters = decodeQuickly(text, lowerCase, buffer.data());
  if (characters != kNotQuickly) return {buffer.data(), characters};
  identifyInPieces(text, lowerCase, piecesOut_);
  std::copy(piecesOut_.begin(), piecesOut_.end(), buffer.begin());
  return {buffer.data(), piecesOut_.size()};
}

// The boundary rules that look at two code points only: CR LF, nothing joins controls, marks and
// spacing marks join what comes before, the Hangul syllable sequences, and regional indicators
// (in pairs, which the callers count).
constexpr bool GraphemeIdentityTable::joinsPairwise(Kind before, Kind after) {
  using K = Kind;
  if (before == K::CarriageReturn) return after == K::LineFeed;
  if (before == K::Control || before == K::LineFeed) return false;
  if (after == K::Control || after == K::CarriageReturn || after == K::LineFeed) return false;
  if (after == K::Extend || after == K::SpacingMark) return true;
  if (before == K::HangulL) {
    return after == K::HangulL || after == K::HangulV || after == K::HangulLV ||
           after == K::HangulLVT;
  }
  if (before == K::HangulLV || before == K::HangulV) {
    return after == K::HangulV || after == K::HangulT;
  }
  if (before == K::HangulLVT || before == K::HangulT) return after == K::HangulT;
  return before == K::RegionalIndicator && after == K::RegionalIndicator;
}

namespace {

// The first bit from `from` on that is `set` (past the words: the bit count of the words).
std::size_t nextBit(const std::uint64_t* words, std::size_t wordCount, std::size_t from, bool set) {
  std::size_t index = from / 64;
  if (index >= wordCount) return wordCount * 64;
  const std::uint64_t flip = set ? 0 : ~std::uint64_t{0};
  std::uint64_t bits = (words[index] ^ flip) & (~std::uint64_t{0} << (from % 64));
  while (bits == 0) {
    if (++index == wordCount) return wordCount * 64;
    bits = words[index] ^ flip;
  }
  return index * 64 + static_cast<std::size_t>(std::countr_zero(bits));
}

// The code point at byte `i` of well-formed UTF-8, moving `i` past it; kIllFormed otherwise.
constexpr char32_t kIllFormed = ~char32_t{0};
inline char32_t decodeAt(const unsigned char* bytes, std::size_t size, std::size_t& i) {
  const unsigned lead = bytes[i];
  if (lead < 0x80) [[likely]] {
    ++i;
    return lead;
  }
  const std::size_t left = size - i;
  if (lead < 0xE0) {
    if (lead < 0xC2 || left < 2 || (bytes[i + 1] & 0xC0) != 0x80) return kIllFormed;
    const char32_t codePoint = (lead & 0x1F) << 6 | (bytes[i + 1] & 0x3Fu);
    i += 2;
    return codePoint;
  }
  if (lead < 0xF0) {
    if (left < 3 || ((bytes[i + 1] | bytes[i + 2] << 8) & 0xC0C0) != 0x8080) return kIllFormed;
    const char32_t codePoint =
        (lead & 0x0F) << 12 | (bytes[i + 1] & 0x3Fu) << 6 | (bytes[i + 2] & 0x3Fu);
    if (codePoint < 0x800 || (codePoint >> 11) == (0xD800 >> 11)) return kIllFormed;
    i += 3;
    return codePoint;
  }
  if (lead > 0xF4 || left < 4 ||
      ((bytes[i + 1] | bytes[i + 2] << 8 | bytes[i + 3] << 16) & 0xC0C0C0) != 0x808080) {
    return kIllFormed;
  }
  const char32_t codePoint = (lead & 0x07) << 18 | (bytes[i + 1] & 0x3Fu) << 12 |
                             (bytes[i + 2] & 0x3Fu) << 6 | (bytes[i + 3] & 0x3Fu);
  if (codePoint < 0x10000 || codePoint > 0x10FFFF) return kIllFormed;
  i += 4;
  return codePoint;
}

}  // namespace

// The boundary rules as a machine over the classes: its state is the class of the code point
// before, except that a regional indicator that completed a pair is a state of its own (the next
// one starts a new pair). An entry holds whether the code point joins the one before (bit 0),
// the next state (bits 1 to 5), and whether the class is one the quick pass leaves (bit 7).
namespace {

constexpr std::size_t kKinds = 16;
constexpr std::size_t kPairedIndicator = kKinds;  // the state after a completed pair
constexpr std::uint8_t kRefuse = 0x80;

}  // namespace

constexpr std::size_t GraphemeIdentityTable::quickTransition(std::size_t state, std::size_t kind) {
  static_assert(static_cast<std::size_t>(Kind::Unusual) + 1 == kKinds);
  const auto after = static_cast<Kind>(kind);
  const bool paired = state == kPairedIndicator;
  const Kind before = paired ? Kind::RegionalIndicator : static_cast<Kind>(state);
  const bool join = joinsPairwise(before, after) && !(paired && after == Kind::RegionalIndicator);
  const bool completesPair =
      join && before == Kind::RegionalIndicator && after == Kind::RegionalIndicator;
  const std::size_t next = completesPair ? kPairedIndicator : kind;
  const bool refuse = after == Kind::Prepend || after == Kind::ZeroWidthJoiner ||
                      after == Kind::IndicExtend || after == Kind::Unusual;
  return (join ? 1 : 0) | next << 1 | (refuse ? kRefuse : 0);
}

// The hot loop: decode, read the code point's facts from the thread's blocks, take its boundary
// with the one before from the machine's table. A code point that joins the one before
// overwrites its character's slot in `out` for now; the characters of several code points get
// their identities afterwards. Anything this pass does not reason about (ill-formed bytes,
// joiners, prepended signs, conjunct-forming viramas, "İ" when lower-casing) makes it give up:
// kNotQuickly.
std::size_t GraphemeIdentityTable::decodeQuickly(std::string_view text, bool lowerCase,
                                                 std::uint32_t* out) {
  static constexpr auto kMachine = [] {
    std::array<std::array<std::uint8_t, kKinds>, kKinds + 1> table{};
    for (std::size_t state = 0; state <= kKinds; ++state) {
      for (std::size_t kind = 0; kind < kKinds; ++kind) {
        table[state][kind] = static_cast<std::uint8_t>(quickTransition(state, kind));
      }
    }
    return table;
  }();
  const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  char32_t* const codePoints = codePoints_.data();
  std::uint8_t* const caseFlags = caseFlags_.data();
  std::uint64_t* const joins = joins_.data();
  const std::unique_ptr<ScalarBlock>* const blocks = scalarBlocks_.data();
  const std::size_t form = lowerCase ? 1 : 0;
  std::uint8_t refused = 0;
  std::uint8_t anyCaseFlags = 0;
  std::uint64_t joinWord = 0;
  std::uint64_t anyJoin = 0;
  std::size_t count = 0;
  std::size_t characters = 0;
  std::size_t state = static_cast<std::size_t>(Kind::Control);  // nothing joins the start
  for (std::size_t i = 0; i < size;) {
    const char32_t codePoint = decodeAt(bytes, size, i);
    if (codePoint == kIllFormed) [[unlikely]] {
      return kNotQuickly;
    }
    const ScalarBlock* const block = blocks[codePoint >> 8].get();
    const Scalar* facts = block != nullptr ? &(*block)[codePoint & 0xFF] : nullptr;
    if (facts == nullptr || !facts->known) [[unlikely]] {
      facts = &learnAndKeep(codePoint);
    }
    const Form& chosen = facts->forms[form];
    const std::uint8_t step = kMachine[state][static_cast<std::size_t>(facts->kinds[form])];
    refused |= step;
    anyCaseFlags |= facts->caseFlags;
    state = (step >> 1) & 0x1F;
    const unsigned join = step & 1;
    characters += join ^ 1;
    out[characters - 1] = chosen.identity;
    codePoints[count] = chosen.codePoint;
    caseFlags[count] = facts->caseFlags;
    joinWord |= std::uint64_t{join} << (count % 64);
    if (count % 64 == 63) {
      joins[count / 64] = joinWord;
      anyJoin |= joinWord;
      joinWord = 0;
    }
    ++count;
  }
  if ((refused & kRefuse) != 0) return kNotQuickly;
  joins[count / 64] = joinWord;
  anyJoin |= joinWord;
  if (lowerCase && (anyCaseFlags & kContextualLower) != 0) {
    // Capital sigmas were lowered to "σ" for now; "İ" (its lower-case form two code points) is
    // left to the other path.
    for (std::size_t k = 0; k < count; ++k) {
      if ((caseFlags[k] & kContextualLower) != 0 && codePoints[k] != kSmallSigma) {
        return kNotQuickly;
      }
    }
    lowerCapitalSigmas(count, out);
  }
  if (anyJoin != 0) identifyClusters(count, out);
  return characters;
}

// A capital sigma is a final sigma when a cased letter comes before it and none after it, with
// case-ignorable code points skipped on either side.
void GraphemeIdentityTable::lowerCapitalSigmas(std::size_t count, std::uint32_t* out) {
  const std::uint8_t* const caseFlags = caseFlags_.data();
  const auto decides = [caseFlags](std::size_t k) { return (caseFlags[k] & kCaseIgnorable) == 0; };
  std::size_t joinsSoFar = 0;  // join bits before `counted`
  std::size_t counted = 0;
  for (std::size_t k = 0; k < count; ++k) {
    if ((caseFlags[k] & kContextualLower) == 0) continue;
    std::size_t before = k;
    while (before > 0 && !decides(before - 1)) --before;
    const bool afterCased = before > 0 && (caseFlags[before - 1] & kCased) != 0;
    std::size_t after = k + 1;
    while (after < count && !decides(after)) ++after;
    const bool casedAfter = after < count && (caseFlags[after] & kCased) != 0;
    if (!afterCased || casedAfter) continue;
    codePoints_[k] = kFinalSigma;
    for (; counted <= k; ++counted) joinsSoFar += (joins_[counted / 64] >> (counted % 64)) & 1;
    // A sigma that begins a character of several code points is identified with them later.
    out[k - joinsSoFar] = scalar(kFinalSigma).forms[0].identity;
  }
}

// The characters of several code points: runs of join bits.
void GraphemeIdentityTable::identifyClusters(std::size_t count, std::uint32_t* out) {
  const std::uint64_t* const joins = joins_.data();
  const std::size_t words = count / 64 + 1;
  std::size_t joined = 0;  // join bits before the run
  for (std::size_t k = nextBit(joins, words, 0, true); k < count;) {
    const std::size_t end = std::min(nextBit(joins, words, k, false), count);
    const std::size_t first = k - 1;
    const std::size_t length = end - first;
    const char32_t* const codePoints = codePoints_.data() + first;
    std::uint32_t identity = 0;
    if (length <= 3) {
      const std::uint64_t key = ShortClusterTable::keyOf(codePoints, length);
      identity = shortClusters_.find(key);
      if (identity == 0) {
        identity = sequenceIdentity(codePoints, length);
        shortClusters_.insert(key, identity);
      }
    } else {
      identity = sequenceIdentity(codePoints, length);
    }
    out[first - joined] = identity;
    joined += end - k;
    k = nextBit(joins, words, end, true);
  }
}

// The identity of the character made of these code points (two or more), learnt on first sight.
template <typename Key>
std::uint32_t GraphemeIdentityTable::sequenceIdentity(const Key* first, std::size_t length) {
  if (length == 2 && codePointOf(first[0]) == '\r' && codePointOf(first[1]) == '\n') {
    return kCarriageReturnLineFeed;
  }
  const std::uint32_t hash = SequenceTable::hashOf(first, length);
  if (const auto* known = clusters_.find(hash, first, length)) return known->value;
  const std::uint32_t identity = learnCluster(first, length);
  clusters_.insert(hash, first, length, identity, 1);
  return identity;
}

std::uint64_t GraphemeIdentityTable::ShortClusterTable::keyOf(const char32_t* first,
                                                              std::size_t length) {
  // 21 bits a code point; the top bit tells two code points from three.
  std::uint64_t key = std::uint64_t{first[0]} | std::uint64_t{first[1]} << 21;
  if (length == 3) key |= std::uint64_t{first[2]} << 42 | std::uint64_t{1} << 63;
  return key;
}

std::uint32_t GraphemeIdentityTable::ShortClusterTable::find(std::uint64_t key) const {
  if (slots_.empty()) return 0;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t index = (key * 0x9E3779B97F4A7C15u) >> shift_;; index = (index + 1) & mask) {
    const Slot& slot = slots_[index];
    if (slot.key == key) return slot.identity;
    if (slot.key == 0) return 0;
  }
}

void GraphemeIdentityTable::ShortClusterTable::insert(std::uint64_t key, std::uint32_t identity) {
  if (2 * (size_ + 1) > slots_.size()) grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t index = (key * 0x9E3779B97F4A7C15u) >> shift_;
  while (slots_[index].key != 0) index = (index + 1) & mask;
  slots_[index] = {key, identity};
  ++size_;
}

void GraphemeIdentityTable::ShortClusterTable::grow() {
  std::vector<Slot> old(std::max<std::size_t>(64, 2 * slots_.size()));
  old.swap(slots_);
  shift_ = 64 - static_cast<unsigned>(std::countr_zero(slots_.size()));
  size_ = 0;
  for (const Slot& slot : old) {
    if (slot.key != 0) insert(slot.key, slot.identity);
  }
}

void GraphemeIdentityTable::ShortClusterTable::clear() {
  slots_.clear();
  size_ = 0;
  shift_ = 64;
}

// Texts the quick pass leaves: decoded code point by code point, and cut in pieces.
void GraphemeIdentityTable::identifyInPieces(std::string_view text, bool lowerCase,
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
    const Kind kind = facts.kinds[0];
    const PieceScalar scalar{codePoint, facts.forms[0].identity, kind};
    if (pending && kMayJoin[afterVirama][static_cast<std::size_t>(last.kind)]
                           [static_cast<std::size_t>(kind)]) {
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
    if (kind == Kind::IndicExtend) {
      afterVirama = true;
    } else if (kind != Kind::Extend && kind != Kind::ZeroWidthJoiner) {
      afterVirama = false;
    }
  };
  // For the final sigma: whether the last code point so far that is not case-ignorable is cased.
  bool afterCased = false;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      // Lower-casing an ASCII letter keeps its case flags: those of the code point added serve.
      const bool lowers = lowerCase && static_cast<unsigned>(lead - 'A') < 26;
      const Scalar& facts = asciiFacts(static_cast<unsigned char>(lead | (lowers ? 0x20 : 0)));
      if ((facts.caseFlags & kCaseIgnorable) == 0) afterCased = (facts.caseFlags & kCased) != 0;
      add(lead | (lowers ? 0x20 : 0), facts);  // an ASCII character's identity is its code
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
        codePoint = facts->forms[1].codePoint;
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
  resetScalars();
  clusters_.clear();
  shortClusters_.clear();
  pieces_.clear();
  pieceIdentities_.clear();
  canonical_.clear();
  next_ = kCarriageReturnLineFeed + 1;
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
    // Within a piece, regional indicators join in pairs.
    const bool secondOfPair = after == Kind::RegionalIndicator && indicators % 2 == 0;
    const bool joins = joinsPairwise(before, after) && !secondOfPair;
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
  return sequenceIdentity(piece_.data() + first, length);
}

template <typename Key>
std::uint32_t GraphemeIdentityTable::SequenceTable::hashOf(const Key* first, std::size_t length) {
  auto hash = static_cast<std::uint32_t>(length);
  for (std::size_t k = 0; k < length; ++k) hash = (hash ^ codePointOf(first[k])) * 0x01000193u;
  return hash;
}

template <typename Key>
const GraphemeIdentityTable::SequenceTable::Slot* GraphemeIdentityTable::SequenceTable::find(
    std::uint32_t hash, const Key* first, std::size_t length) const {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t index = (hash * 0x9E3779B1u) & mask;; index = (index + 1) & mask) {
    const Slot& slot = slots_[index];
    if (slot.length == 0) return nullptr;
    if (slot.hash != hash || slot.length != length) continue;
    bool same = true;
    for (std::size_t k = 0; k < length && same; ++k) {
      same = keys_[slot.start + k] == codePointOf(first[k]);
    }
    if (same) return &slot;
  }
}

template <typename Key>
void GraphemeIdentityTable::SequenceTable::insert(std::uint32_t hash, const Key* first,
                                                  std::size_t length, std::uint32_t value,
                                                  std::uint32_t count) {
  if (2 * (size_ + 1) > slots_.size()) grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t index = (hash * 0x9E3779B1u) & mask;
  while (slots_[index].length != 0) index = (index + 1) & mask;
  slots_[index] = {hash, static_cast<std::uint32_t>(keys_.size()),
                   static_cast<std::uint32_t>(length), value, count};
  for (std::size_t k = 0; k < length; ++k) keys_.push_back(codePointOf(first[k]));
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
template <typename Key>
std::uint32_t GraphemeIdentityTable::learnCluster(const Key* first, std::size_t length) {
  icu::UnicodeString decomposed;
  for (std::size_t k = 0; k < length; ++k)
    decomposed.append(static_cast<UChar32>(codePointOf(first[k])));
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
  Scalar facts;
  facts.known = true;
  facts.kinds[0] = kindOf(codePoint);
  facts.caseFlags = caseFlagsOf(codePoint, lower);
  facts.forms[0].codePoint = codePoint;
  icu::UnicodeString decomposed;
  const icu::Normalizer2* nfd = decomposition();
  // ICU's quick-check data says most code points are their own canonical form: no
  // decomposition to look up.
  const bool ownForm = u_getIntPropertyValue(c, UCHAR_NFD_QUICK_CHECK) == UNORM_YES;
  if (ownForm || nfd == nullptr || !nfd->getDecomposition(c, decomposed)) {
    facts.forms[0].identity = fresh();
  } else if (decomposed.countChar32() == 1) {  // a singleton: the same character as its target
    facts.forms[0].identity =
        scalar(static_cast<char32_t>(decomposed.char32At(0))).forms[0].identity;
  } else {
    facts.forms[0].identity = canonicalIdentity(toU16(decomposed));
  }
  if (lower == codePoint) {
    facts.forms[1] = facts.forms[0];
    facts.kinds[1] = facts.kinds[0];
  } else {
    const Scalar& lowered = scalar(lower);  // lower-case forms are their own lower-case forms
    facts.forms[1] = lowered.forms[0];
    facts.kinds[1] = lowered.kinds[0];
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
