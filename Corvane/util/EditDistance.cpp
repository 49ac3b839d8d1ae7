#include "Corvane/util/EditDistance.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace corvane {
namespace {

using Word = std::uint64_t;
constexpr std::size_t kWordBits = 64;
constexpr std::size_t kStackAlphabet = 256;

// Vertical deltas of one 64-row block of a column: bit k of `positive` / `negative` says that the
// cell in row k is one more / one less than the cell above it.
struct Block {
  Word positive = ~Word{0};  // column 0 holds 0, 1, 2, ...: every vertical delta is +1
  Word negative = 0;
};

// Advances one block by one column. `matches` has bit k set where the pattern symbol of row k
// equals the column's symbol; `carryIn` is the horizontal delta (-1, 0, +1) of the row just above
// the block; `lastRow` selects the bit whose horizontal delta is returned.
inline int advance(Block& block, Word matches, int carryIn, Word lastRow) {
  const Word carryNegative = carryIn < 0 ? 1 : 0;
  const Word carryPositive = carryIn > 0 ? 1 : 0;
  const Word xv = matches | block.negative;
  matches |= carryNegative;
  const Word xh = (((matches & block.positive) + block.positive) ^ block.positive) | matches;
  Word ph = block.negative | ~(xh | block.positive);
  Word mh = block.positive & xh;
  const int carryOut = (ph & lastRow) ? 1 : ((mh & lastRow) ? -1 : 0);
  ph = (ph << 1) | carryPositive;
  mh = (mh << 1) | carryNegative;
  block.positive = mh | ~(xv | ph);
  block.negative = ph & xv;
  return carryOut;
}

Word lastRowBit(std::size_t rowsInBlock) { return Word{1} << (rowsInBlock - 1); }

// Sets, in `masks`, the bit of every row of `rows` at its symbol (or clears them again).
void markRows(Word* masks, std::span<const std::uint32_t> rows, bool set) {
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (set) {
      masks[rows[k]] |= Word{1} << k;
    } else {
      masks[rows[k]] = 0;
    }
  }
}

// Pattern of at most 64 symbols: one block, the score kept at the last row as it goes.
std::size_t singleBlock(std::span<const std::uint32_t> pattern, std::span<const std::uint32_t> text,
                        Word* masks) {
  markRows(masks, pattern, true);
  Block block;
  const Word lastRow = lastRowBit(pattern.size());
  std::size_t distance = pattern.size();
  for (const std::uint32_t symbol : text) {
    distance += advance(block, masks[symbol], 1, lastRow);
  }
  return distance;
}

// Longer patterns: one band of 64 rows at a time across all columns, handing the horizontal
// deltas of its last row to the next band. Only the current band's symbol masks are ever held.
std::size_t manyBlocks(std::span<const std::uint32_t> pattern, std::span<const std::uint32_t> text,
                       Word* masks) {
  std::vector<std::int8_t> carries(text.size(), 1);  // row 0 is 0, 1, 2, ...
  for (std::size_t start = 0; start < pattern.size(); start += kWordBits) {
    const auto rows = pattern.subspan(start, std::min(kWordBits, pattern.size() - start));
    markRows(masks, rows, true);
    Block block;
    const Word lastRow = lastRowBit(rows.size());
    for (std::size_t j = 0; j < text.size(); ++j) {
      carries[j] = static_cast<std::int8_t>(advance(block, masks[text[j]], carries[j], lastRow));
    }
    markRows(masks, rows, false);
  }
  std::ptrdiff_t distance = static_cast<std::ptrdiff_t>(pattern.size());
  for (const std::int8_t delta : carries) distance += delta;
  return static_cast<std::size_t>(distance);
}

}  // namespace

std::size_t EditDistance::between(std::span<const std::uint32_t> a,
                                  std::span<const std::uint32_t> b, std::size_t alphabetSize) {
  // A common prefix or suffix never changes the distance; dropping it is cheap and often large.
  while (!a.empty() && !b.empty() && a.front() == b.front()) {
    a = a.subspan(1);
    b = b.subspan(1);
  }
  while (!a.empty() && !b.empty() && a.back() == b.back()) {
    a = a.first(a.size() - 1);
    b = b.first(b.size() - 1);
  }
  if (a.size() > b.size()) std::swap(a, b);  // the shorter one runs down the rows
  if (a.empty()) return b.size();

  std::array<Word, kStackAlphabet> stackMasks;
  std::vector<Word> heapMasks;
  Word* masks = stackMasks.data();
  if (alphabetSize <= kStackAlphabet) {
    stackMasks.fill(0);
  } else {
    heapMasks.assign(alphabetSize, 0);
    masks = heapMasks.data();
  }
  return a.size() <= kWordBits ? singleBlock(a, b, masks) : manyBlocks(a, b, masks);
}

}  // namespace corvane
