#include "Corvane/util/GraphemeIdentityTable.hpp"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>

namespace corvane {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kCapitalSigma = 0x03A3;
constexpr char32_t kSmallSigma = 0x03C3;
constexpr char32_t kFinalSigma = 0x03C2;
constexpr char32_t kCapitalIWithDotAbove = 0x0130;
constexpr char32_t kCombiningDotAbove = 0x0307;

// The boundary rules that look at two code points only: CR LF, nothing joins controls, marks and
// spacing marks join what comes before, the Hangul syllable sequences, and regional indicators
// (in pairs, which the callers count).
constexpr bool joinsPairwise(BoundaryClass before, BoundaryClass after) {
  using K = BoundaryClass;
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

}  // namespace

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
      const bool space = a == ' ' || (a >= 0x09 && a <= 0x0D);
      const auto flags =
          static_cast<std::uint8_t>((letter ? kCased : 0) | (ignorable ? kCaseIgnorable : 0) |
                                    (upper ? kLowers : 0) | (space ? kWhiteSpace : 0));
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
  // Decoding gives no code point past U+10FFFF.
  const Scalar& facts = (*blocks_[codePoint >> 8])[codePoint & 0xFF];
  return facts.known ? facts : learnAndKeep(codePoint);
}

const GraphemeIdentityTable::Scalar& GraphemeIdentityTable::learnAndKeep(char32_t codePoint) {
  const Scalar facts = learnScalar(codePoint);  // may itself learn a singleton's target
  ScalarBlock*& block = blocks_[codePoint >> 8];
  if (block == unlearnt_.get()) {
    learntBlocks_.push_back(std::make_unique<ScalarBlock>());
    block = learntBlocks_.back().get();
  }
  Scalar& kept = (*block)[codePoint & 0xFF];
  kept = facts;
  return kept;
}

GraphemeIdentityTable::GraphemeIdentityTable() : unlearnt_(std::make_unique<ScalarBlock>()) {
  resetScalars();
}

// Every block the unlearnt one, but for ASCII's fixed facts in the first.
void GraphemeIdentityTable::resetScalars() {
  learntBlocks_.clear();
  learntBlocks_.push_back(std::make_unique<ScalarBlock>());
  for (unsigned char c = 0; c < 0x80; ++c) (*learntBlocks_.back())[c] = asciiFacts(c);
  blocks_.assign((0x10FFFF >> 8) + 1, unlearnt_.get());
  blocks_[0] = learntBlocks_.back().get();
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
  // and each pass writes what it reads, so nothing needs clearing.
  if (buffer.size() < text.size()) buffer.resize(text.size());
  // The quick pass counts code points in 32 bits where it keeps them with others.
  if (text.size() <= std::numeric_limits<std::uint32_t>::max()) {
    if (codePoints_.size() < text.size()) codePoints_.resize(text.size());
    if (joins_.size() < text.size() / 64 + 1) joins_.resize(text.size() / 64 + 1);
    if (lowerCase && flags_.size() < text.size()) {
      flags_.resize(text.size());
      contextual_.resize(text.size() + 1);
    }
    const std::size_t characters = lowerCase ? decodeQuickly<true>(text, buffer.data())
                                             : decodeQuickly<false>(text, buffer.data());
    if (characters != kNotQuickly) return {buffer.data(), characters};
  }
  identifyInPieces(text, lowerCase, piecesOut_);
  std::copy(piecesOut_.begin(), piecesOut_.end(), buffer.begin());
  return {buffer.data(), piecesOut_.size()};
}

namespace {

// The code point at byte `i` of well-formed UTF-8, moving `i` past it; kIllFormed otherwise.
constexpr char32_t kIllFormed = ~char32_t{0};
[[gnu::always_inline]] inline char32_t decodeAt(const unsigned char* bytes, std::size_t size,
                                                std::size_t& i) {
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

// The boundary rules as a table by the code point before and the code point: the state is the
// class of the one before, twice, plus one unless it completed a pair of regional indicators
// (then the next one starts a new pair). An entry holds whether the code point joins the one before
// (bit 0), whether its facts are still to be learnt (bit 6) and whether its class is one the
// quick pass leaves to the other (bit 7). The next state follows from the code point's class
// alone, so that no look-up waits for the one before.
constexpr std::size_t kClasses = static_cast<std::size_t>(BoundaryClass::Unlearnt) + 1;
constexpr std::size_t kRowLength = 32;  // a power of two: a shift picks the row
constexpr std::uint8_t kUnlearntBit = 0x40;
constexpr std::uint8_t kRefuseBit = 0x80;
static_assert(kClasses <= kRowLength);

constexpr std::uint8_t boundaryEntry(std::size_t state, std::size_t kind) {
  using K = BoundaryClass;
  const auto before = static_cast<K>(state / 2);
  const auto after = static_cast<K>(kind);
  if (after == K::Unlearnt) return kUnlearntBit;
  const bool completedPair = before == K::RegionalIndicator && state % 2 == 0;
  const bool join = before != K::Unlearnt && joinsPairwise(before, after) &&
                    !(completedPair && after == K::RegionalIndicator);
  const bool refuse = after == K::Prepend || after == K::ZeroWidthJoiner ||
                      after == K::IndicExtend || after == K::Unusual;
  return static_cast<std::uint8_t>((join ? 1 : 0) | (refuse ? kRefuseBit : 0));
}

constexpr auto kBoundaries = [] {
  std::array<std::uint8_t, 2 * kClasses * kRowLength> table{};
  for (std::size_t state = 0; state < 2 * kClasses; ++state) {
    for (std::size_t kind = 0; kind < kClasses; ++kind) {
      table[state * kRowLength + kind] = boundaryEntry(state, kind);
    }
  }
  return table;
}();

}  // namespace

// The hot loop: decode, read the code point's facts from its block, take its boundary with the
// one before from the machine. A code point that joins the one before overwrites its
// character's slot in `out` for now; the characters of several code points get their identities
// afterwards. Code points met for the first time are learnt, and the pass run again. Anything
// this pass does not reason about (ill-formed bytes, joiners, prepended signs, conjunct-forming
// viramas, "İ" when lower-casing) makes it give up: kNotQuickly. Lower-casing keeps, besides,
// each code point's flags as written and where capital sigmas (and "İ") are, for the final
// sigma.
template <bool kLowerCase>
std::size_t GraphemeIdentityTable::decodeQuickly(std::string_view text, std::uint32_t* out) {
  constexpr std::size_t form = kLowerCase ? 1 : 0;
  const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  char32_t* const codePoints = codePoints_.data();
  std::uint64_t* const joins = joins_.data();
  std::uint8_t* const flags = flags_.data();
  std::uint64_t* const contextual = contextual_.data();
  ScalarBlock* const* const blocks = blocks_.data();
  std::uint8_t seen = 0;       // machine entries, or'ed
  std::uint64_t joinWord = 0;  // bit k: code point 64 * n + k joins the one before
  std::size_t count = 0;
  std::size_t characters = 0;
  std::size_t contextualCount = 0;
  std::size_t indicators = 0;  // regional indicators in a row, up to this code point
  std::size_t state = 2 * static_cast<std::size_t>(Kind::Control) + 1;  // nothing joins the start
  for (std::size_t i = 0; i < size; ++count) {
    const char32_t codePoint = decodeAt(bytes, size, i);
    if (codePoint == kIllFormed) [[unlikely]] {
      return kNotQuickly;
    }
    const Scalar& facts = (*blocks[codePoint >> 8])[codePoint & 0xFF];
    const Form& chosen = facts.forms[form];
    const auto kind = static_cast<std::size_t>(facts.kinds[form]);
    const std::uint8_t step = kBoundaries[state * kRowLength + kind];
    seen |= step;
    constexpr auto kIndicator = static_cast<std::size_t>(Kind::RegionalIndicator);
    const std::size_t indicator = kind == kIndicator ? 1 : 0;
    indicators = (indicators + 1) & (0 - indicator);
    const std::size_t paired = indicator & ((indicators & 1) ^ 1);
    state = paired != 0 ? 2 * kind : 2 * kind + 1;
    const unsigned join = step & 1;
    characters += join ^ 1;
    out[characters - 1] = chosen.identity;
    codePoints[count] = chosen.codePoint;
    if constexpr (kLowerCase) {
      flags[count] = facts.flags;
      contextual[contextualCount] = count | std::uint64_t{characters - 1} << 32;
      contextualCount += (facts.flags & kContextualLower) != 0 ? 1 : 0;
    }
    joinWord |= std::uint64_t{join} << (count % 64);
    if (count % 64 == 63) {
      joins[count / 64] = joinWord;
      joinWord = 0;
    }
  }
  joins[count / 64] = joinWord;
  if ((seen & kUnlearntBit) != 0) {
    learnAll(text);
    return decodeQuickly<kLowerCase>(text, out);
  }
  if ((seen & kRefuseBit) != 0) return kNotQuickly;
  if (contextualCount != 0 && !lowerCapitalSigmas(count, contextualCount, out)) {
    return kNotQuickly;
  }
  if (characters != count) identifyClusters(count, out);
  return characters;
}

// Learns the facts of every code point of well-formed UTF-8.
void GraphemeIdentityTable::learnAll(std::string_view text) {
  const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i < text.size();) scalar(decodeAt(bytes, text.size(), i));
}

// Capital sigmas were lowered to "σ"; one is a final sigma when a cased letter comes before it and
// none after it, case-ignorable code points skipped on either side. False for "İ", whose
// lower-case form is two code points: the other path's.
bool GraphemeIdentityTable::lowerCapitalSigmas(std::size_t count, std::size_t contextualCount,
                                               std::uint32_t* out) {
  const std::uint8_t* const flags = flags_.data();
  const auto decides = [flags](std::size_t k) { return (flags[k] & kCaseIgnorable) == 0; };
  for (std::size_t n = 0; n < contextualCount; ++n) {
    if (codePoints_[contextual_[n] & 0xFFFFFFFF] != kSmallSigma) return false;
  }
  for (std::size_t n = 0; n < contextualCount; ++n) {
    const std::size_t k = contextual_[n] & 0xFFFFFFFF;
    std::size_t before = k;
    while (before > 0 && !decides(before - 1)) --before;
    std::size_t after = k + 1;
    while (after < count && !decides(after)) ++after;
    const bool casedBefore = before > 0 && (flags[before - 1] & kCased) != 0;
    const bool casedAfter = after < count && (flags[after] & kCased) != 0;
    if (!casedBefore || casedAfter) continue;
    // A sigma that begins a character of several code points is identified with them later.
    codePoints_[k] = kFinalSigma;
    out[contextual_[n] >> 32] = scalar(kFinalSigma).forms[0].identity;
  }
  return true;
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

}  // namespace

// The characters of several code points: runs of code points that join the one before.
void GraphemeIdentityTable::identifyClusters(std::size_t count, std::uint32_t* out) {
  const std::uint64_t* const joins = joins_.data();
  const std::size_t words = count / 64 + 1;
  std::size_t joined = 0;  // code points before the run that join the one before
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

std::string_view GraphemeIdentityTable::trimmed(std::string_view text) {
  const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
  const auto isWhiteSpace = [this](char32_t codePoint) {
    return codePoint != kIllFormed && (scalar(codePoint).flags & kWhiteSpace) != 0;
  };
  // Most texts begin and end with code points that are no white space: ASCII's are told at once.
  const auto asciiOtherThanWhiteSpace = [](unsigned char byte) {
    return byte < 0x80 && (asciiFacts(byte).flags & kWhiteSpace) == 0;
  };
  std::size_t start = 0;
  std::size_t end = text.size();
  if (end == 0 ||
      (asciiOtherThanWhiteSpace(bytes[0]) && asciiOtherThanWhiteSpace(bytes[end - 1]))) {
    return text;
  }
  while (start < end) {
    std::size_t next = start;
    if (!isWhiteSpace(decodeAt(bytes, end, next))) break;
    start = next;
  }
  while (end > start) {
    // The last code point begins at the last byte that is no continuation byte, at most four
    // bytes back; it must end the text exactly.
    std::size_t lead = end - 1;
    while (lead > start && end - lead < 4 && (bytes[lead] & 0xC0) == 0x80) --lead;
    std::size_t next = lead;
    if (!isWhiteSpace(decodeAt(bytes, end, next)) || next != end) break;
    end = lead;
  }
  return text.substr(start, end - start);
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
      if ((facts.flags & kCaseIgnorable) == 0) afterCased = (facts.flags & kCased) != 0;
      add(lead | (lowers ? 0x20 : 0), facts);  // an ASCII character's identity is its code
      continue;
    }
    bool wellFormed = true;
    char32_t codePoint = nextScalar(text, i, wellFormed);
    const Scalar* facts = &scalar(codePoint);
    const std::uint8_t flags = wellFormed ? facts->flags : 0;  // ends the sigma's context
    if (lowerCase && (flags & kLowers) != 0) {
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
    if ((flags & kCaseIgnorable) == 0) afterCased = (flags & kCased) != 0;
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
                                   ? asciiFacts(static_cast<unsigned char>(codePoint)).flags
                                   : scalar(codePoint).flags;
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
  const CodePointFacts known = codePointFacts(codePoint);
  Scalar facts;
  facts.known = true;
  facts.kinds[0] = known.boundaryClass;
  facts.flags = known.flags;
  facts.forms[0].codePoint = codePoint;
  icu::UnicodeString decomposed;
  const icu::Normalizer2* nfd = (known.flags & kOwnCanonicalForm) != 0 ? nullptr : decomposition();
  if (nfd == nullptr || !nfd->getDecomposition(static_cast<UChar32>(codePoint), decomposed)) {
    facts.forms[0].identity = fresh();
  } else if (decomposed.countChar32() == 1) {  // a singleton: the same character as its target
    facts.forms[0].identity =
        scalar(static_cast<char32_t>(decomposed.char32At(0))).forms[0].identity;
  } else {
    facts.forms[0].identity = canonicalIdentity(toU16(decomposed));
  }
  if (known.lower == codePoint) {
    facts.forms[1] = facts.forms[0];
    facts.kinds[1] = facts.kinds[0];
  } else {
    const Scalar& lowered = scalar(known.lower);  // lower-case forms are their own lower-case forms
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
