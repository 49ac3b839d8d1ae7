#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace corvane {

// Levenshtein distance (unit costs for insertion, deletion and substitution) between two
// sequences of small integer symbols, computed bit-parallel: 64 rows of the dynamic-programming
// table advance per machine word and column (Myers' bit-vector method in Hyyrö's block form).
// After the common prefix and suffix are stripped, a shorter sequence of up to 64 symbols takes
// one pass over the longer; longer ones are computed in bands of 64 rows kept to the diagonal
// stripe that a path within a distance bound can reach, the bound doubling until the distance
// fits (Ukkonen's cut-off): time O(ceil(m / 64) * (d + |m - n| + 64)) for a distance d, at worst
// O(ceil(m / 64) * n). Memory O(n) in buffers each thread keeps for its next call. Any thread
// may call it.
class EditDistance {
 public:
  EditDistance() = delete;

  // The distance between `a` and `b`. `alphabetSize` (one more than the largest symbol) picks
  // the symbol table; a symbol at or past it is still compared exactly, by a slower path.
  static std::size_t between(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b,
                             std::size_t alphabetSize);
  // The distance between two byte sequences (ASCII characters, say); with `ignoreAsciiCase` an
  // upper-case ASCII letter equals its lower-case form.
  static std::size_t between(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                             bool ignoreAsciiCase = false);
};

}  // namespace corvane
