#include "Corvane/util/EditDistance.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace corvane {
namespace {

using Word = std::uint64_t;
constexpr std::size_t kWordBits = 64;
// Symbols below this index a mask table on the stack (2 KiB, of which only the entries of the
// symbols in use are ever written or read).
constexpr std::size_t kStackAlphabet = 256;
// Larger alphabets up to this size index a per-thread table kept all zero between calls; beyond
// it (or for symbols past the alphabet the caller named) the pattern's symbols are renumbered.
constexpr std::size_t kTableAlphabet = std::size_t{1} << 16;

// Vertical deltas of one 64-row block of a column: bit k of `positive` / `negative` says that the
// cell in row k is one more / one less than the cell above it.
struct Block {
  Word positive = ~Word{0};  // a left edge going straight down: every vertical delta is +1
  Word negative = 0;
};

// Advances one block by one column. `matches` has bit k set where the pattern symbol of row k
// equals the column's symbol; `carryIn` is the horizontal delta (-1, 0, +1) of the row just above
// the block; `lastRow` selects the bit whose horizontal delta is returned.
inline int advance(Block& block, Word matches, int carryIn, Word lastRow) {
  const Word carryNegative = static_cast<Word>(carryIn < 0);
  const Word carryPositive = static_cast<Word>(carryIn > 0);
  const Word xv = matches | block.negative;
  matches |= carryNegative;
  const Word xh = (((matches & block.positive) + block.positive) ^ block.positive) | matches;
  Word ph = block.negative | ~(xh | block.positive);
  Word mh = block.positive & xh;
  // Without branches: the sign of a delta follows the texts and would defeat prediction.
  const int carryOut =
      static_cast<int>((ph & lastRow) != 0) - static_cast<int>((mh & lastRow) != 0);
  ph = (ph << 1) | carryPositive;
  mh = (mh << 1) | carryNegative;
  block.positive = mh | ~(xv | ph);
  block.negative = ph & xv;
  return carryOut;
}

Word lastRowBit(std::size_t rowsInBlock) { return Word{1} << (rowsInBlock - 1); }

// How symbols are compared: as they are, or bytes with ASCII letters of either case alike. The
// mask table is indexed by the key, so that alike symbols share their masks.
struct SameSymbol {
  template <typename Symbol>
  Symbol operator()(Symbol symbol) const {
    return symbol;
  }
};

struct FoldedAsciiCase {
  static constexpr std::array<std::uint8_t, 256> kLower = [] {
    std::array<std::uint8_t, 256> lower{};
    for (std::size_t c = 0; c < lower.size(); ++c) {
      lower[c] = static_cast<std::uint8_t>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    return lower;
  }();
  std::uint8_t operator()(std::uint8_t symbol) const { return kLower[symbol]; }
};

// Sets, in `masks`, the bit of every row of `rows` at its symbol, or clears those entries again.
template <typename Symbols, typename Key>
void markRows(Word* masks, Symbols rows, bool set, const Key& key) {
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (set) {
      masks[key(rows[k])] |= Word{1} << k;
    } else {
      masks[key(rows[k])] = 0;
    }
  }
}

// Pattern of at most 64 symbols: one block, the score kept at the last row as it goes.
template <typename Symbols, typename Key>
std::size_t singleBlock(Symbols pattern, Symbols text, Word* masks, const Key& key) {
  markRows(masks, pattern, true, key);
  Block block;
  const Word lastRow = lastRowBit(pattern.size());
  std::size_t distance = pattern.size();
  for (const auto symbol : text) distance += advance(block, masks[key(symbol)], 1, lastRow);
  markRows(masks, pattern, false, key);
  return distance;
}

// Longer patterns: one band of 64 rows at a time, handing the horizontal deltas of its last row
// to the next band, and only over the columns where a path of cost at most `limit` can pass
// (Ukkonen's diagonal band, |(j - i)| bounded by the limit and the length difference). Cells
// just outside are taken along real paths (straight down the band's left edge, straight along
// the row above its right part), so every value is at least the true one and exact wherever the
// optimal path runs: the result is the distance when it is at most `limit`, and something larger
// otherwise (or absent as soon as a band's last row is all above the limit).
template <typename Symbols, typename Key>
std::optional<std::size_t> bandedBlocks(Symbols pattern, Symbols text, Word* masks, const Key& key,
                                        std::size_t limit, std::vector<std::int8_t>& carries) {
  const auto m = static_cast<std::ptrdiff_t>(pattern.size());
  const auto n = static_cast<std::ptrdiff_t>(text.size());
  const std::ptrdiff_t slack = (static_cast<std::ptrdiff_t>(limit) - (n - m)) / 2;
  const auto bound = static_cast<std::ptrdiff_t>(limit);
  carries.assign(text.size(), 1);  // row 0 is 0, 1, 2, ...
  std::ptrdiff_t topLeft = 0;      // the value above the band's first column, in its top row
  std::ptrdiff_t previousLow = 0;
  std::ptrdiff_t value = 0;
  for (std::ptrdiff_t start = 0; start < m; start += static_cast<std::ptrdiff_t>(kWordBits)) {
    const std::ptrdiff_t rows = std::min<std::ptrdiff_t>(kWordBits, m - start);
    const std::ptrdiff_t low = std::max<std::ptrdiff_t>(0, start - slack);
    const std::ptrdiff_t high = std::min(n, start + rows + (n - m) + slack);
    for (std::ptrdiff_t j = previousLow; j < low; ++j) topLeft += carries[j];
    previousLow = low;

    const auto band =
        pattern.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(rows));
    markRows(masks, band, true, key);
    Block block;
    const Word lastRow = lastRowBit(static_cast<std::size_t>(rows));
    value = topLeft + rows;
    std::ptrdiff_t lowest = value;
    for (std::ptrdiff_t j = low; j < high; ++j) {
      const int delta = advance(block, masks[key(text[j])], carries[j], lastRow);
      carries[j] = static_cast<std::int8_t>(delta);
      value += delta;
      lowest = std::min(lowest, value);
    }
    markRows(masks, band, false, key);
    topLeft += rows;
    if (lowest > bound) return std::nullopt;
  }
  return static_cast<std::size_t>(value);
}

template <typename Symbols, typename Key>
std::size_t manyBlocks(Symbols pattern, Symbols text, Word* masks, const Key& key) {
  thread_local std::vector<std::int8_t> carries;  // reused: no allocation once warm
  const std::size_t difference = text.size() - pattern.size();
  // The distance is at least the length difference and at most the longer length; the band
  // doubles until the distance fits in it. Once the band would cover half the columns, one pass
  // over all of them costs less than further attempts.
  // A first band of a sixteenth of the length suits texts that differ in one character of ten
  // or so without costing much more than the narrowest band.
  const std::size_t first = difference + std::max(kWordBits, text.size() / 16);
  for (std::size_t limit = first; 2 * limit < text.size(); limit *= 2) {
    const auto distance = bandedBlocks(pattern, text, masks, key, limit, carries);
    if (distance && *distance <= limit) return *distance;
  }
  // A limit of twice the longer length leaves every column in every band: the exact distance.
  return bandedBlocks(pattern, text, masks, key, 2 * text.size(), carries).value_or(text.size());
}

// The distance with `masks` indexed by symbol and zero at every symbol of both sequences.
template <typename Symbols, typename Key = SameSymbol>
std::size_t withMasks(Symbols pattern, Symbols text, Word* masks, const Key& key = {}) {
  return pattern.size() <= kWordBits ? singleBlock(pattern, text, masks, key)
                                     : manyBlocks(pattern, text, masks, key);
}

template <typename Symbols, typename Key = SameSymbol>
std::size_t withStackMasks(Symbols pattern, Symbols text, const Key& key = {}) {
  alignas(64) std::array<Word, kStackAlphabet> masks;  // only the entries in use are cleared
  for (const auto symbol : pattern) masks[key(symbol)] = 0;
  for (const auto symbol : text) masks[key(symbol)] = 0;
  return withMasks(pattern, text, masks.data(), key);
}

using Ids = std::span<const std::uint32_t>;

std::size_t withTableMasks(Ids pattern, Ids text, std::size_t alphabetSize) {
  thread_local std::vector<Word> masks;  // all zero between calls
  if (masks.size() < alphabetSize) masks.resize(alphabetSize, 0);
  return withMasks(pattern, text, masks.data());
}

// Symbols that no table fits: the pattern's distinct symbols numbered 0, 1, ..., and every text
// symbol that is not among them given the one number past those.
std::size_t withRenumberedSymbols(Ids pattern, Ids text) {
  std::vector<std::uint32_t> distinct(pattern.begin(), pattern.end());
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  const auto renumber = [&distinct](Ids symbols) {
    std::vector<std::uint32_t> out(symbols.size());
    for (std::size_t k = 0; k < symbols.size(); ++k) {
      const auto found = std::lower_bound(distinct.begin(), distinct.end(), symbols[k]);
      const bool present = found != distinct.end() && *found == symbols[k];
      out[k] = static_cast<std::uint32_t>(present ? found - distinct.begin() : distinct.size());
    }
    return out;
  };
  const std::vector<std::uint32_t> rows = renumber(pattern);
  const std::vector<std::uint32_t> columns = renumber(text);
  const std::size_t alphabet = distinct.size() + 1;
  return alphabet <= kStackAlphabet ? withStackMasks(Ids(rows), Ids(columns))
                                    : withTableMasks(Ids(rows), Ids(columns), alphabet);
}

std::uint32_t largestSymbol(Ids a, Ids b) {
  std::uint32_t largest = 0;
  for (const std::uint32_t symbol : a) largest = std::max(largest, symbol);
  for (const std::uint32_t symbol : b) largest = std::max(largest, symbol);
  return largest;
}

// Drops the common prefix and suffix, which never change the distance (cheap and often large),
// and puts the shorter sequence first: it runs down the rows.
template <typename Symbols, typename Key = SameSymbol>
void trimCommonEnds(Symbols& a, Symbols& b, const Key& key = {}) {
  const auto alike = [&key](auto x, auto y) { return key(x) == key(y); };
  const auto prefix =
      std::mismatch(a.begin(), a.end(), b.begin(), b.end(), alike).first - a.begin();
  a = a.subspan(static_cast<std::size_t>(prefix));
  b = b.subspan(static_cast<std::size_t>(prefix));
  const auto suffix =
      std::mismatch(a.rbegin(), a.rend(), b.rbegin(), b.rend(), alike).first - a.rbegin();
  a = a.first(a.size() - static_cast<std::size_t>(suffix));
  b = b.first(b.size() - static_cast<std::size_t>(suffix));
  if (a.size() > b.size()) std::swap(a, b);
}

// Eight bytes from `at`, the first in the low byte.
std::uint64_t eightBytes(const std::uint8_t* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The length of the common prefix of two byte runs of `length` bytes, eight bytes at a time.
std::size_t commonPrefix(const std::uint8_t* a, const std::uint8_t* b, std::size_t length) {
  std::size_t same = 0;
  for (; same + 8 <= length; same += 8) {
    const std::uint64_t differ = eightBytes(a + same) ^ eightBytes(b + same);
    if (differ != 0) return same + static_cast<std::size_t>(std::countr_zero(differ)) / 8;
  }
  while (same < length && a[same] == b[same]) ++same;
  return same;
}

// The length of the common suffix of two byte runs that end at `aEnd` and `bEnd`, at most
// `length`, eight bytes at a time.
std::size_t commonSuffix(const std::uint8_t* aEnd, const std::uint8_t* bEnd, std::size_t length) {
  std::size_t same = 0;
  for (; same + 8 <= length; same += 8) {
    const std::uint64_t differ = eightBytes(aEnd - same - 8) ^ eightBytes(bEnd - same - 8);
    if (differ != 0) return same + static_cast<std::size_t>(std::countl_zero(differ)) / 8;
  }
  const auto back = [&same](const std::uint8_t* end) { return end[-1 - std::ptrdiff_t(same)]; };
  while (same < length && back(aEnd) == back(bEnd)) ++same;
  return same;
}

// trimCommonEnds for bytes compared as they are, a word at a time.
void trimCommonByteEnds(std::span<const std::uint8_t>& a, std::span<const std::uint8_t>& b) {
  const std::size_t prefix = commonPrefix(a.data(), b.data(), std::min(a.size(), b.size()));
  a = a.subspan(prefix);
  b = b.subspan(prefix);
  const std::size_t suffix =
      commonSuffix(a.data() + a.size(), b.data() + b.size(), std::min(a.size(), b.size()));
  a = a.first(a.size() - suffix);
  b = b.first(b.size() - suffix);
  if (a.size() > b.size()) std::swap(a, b);
}

}  // namespace

std::size_t EditDistance::between(std::span<const std::uint32_t> a,
                                  std::span<const std::uint32_t> b, std::size_t alphabetSize) {
  trimCommonEnds(a, b);
  if (a.empty()) return b.size();
  // The alphabet size only chooses the table: a symbol past it is still compared correctly.
  const std::size_t used = std::size_t{largestSymbol(a, b)} + 1;
  if (used <= kStackAlphabet) return withStackMasks(a, b);
  if (used <= std::min(alphabetSize, kTableAlphabet)) return withTableMasks(a, b, used);
  return withRenumberedSymbols(a, b);
}

std::size_t EditDistance::between(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                                  bool ignoreAsciiCase) {
  if (!ignoreAsciiCase) {
    trimCommonByteEnds(a, b);
    return a.empty() ? b.size() : withStackMasks(a, b);
  }
  trimCommonEnds(a, b, FoldedAsciiCase{});
  return a.empty() ? b.size() : withStackMasks(a, b, FoldedAsciiCase{});
}

}  // namespace corvane
