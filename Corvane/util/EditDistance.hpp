#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace corvane {

// Levenshtein distance (unit costs for insertion, deletion and substitution) between two
// sequences of small integer symbols, computed bit-parallel: 64 rows of the dynamic-programming
// table advance per machine word and column (Myers' bit-vector method in Hyyrö's block form).
// Time O(ceil(min(m, n) / 64) * max(m, n)) after stripping the common prefix and suffix; memory
// O(max(m, n) + alphabetSize). Holds no state between calls, so any thread may call it.
class EditDistance {
 public:
  EditDistance() = delete;

  // The distance between `a` and `b`. Every symbol must be less than `alphabetSize`.
  static std::size_t between(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b,
                             std::size_t alphabetSize);
};

}  // namespace corvane
