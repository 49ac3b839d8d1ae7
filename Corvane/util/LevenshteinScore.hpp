#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace corvane {

// The edit-distance similarity score of two texts (levenshteinDistanceScore), in its two halves
// so that each can be measured and tested on its own: preparing the texts as sequences of
// character symbols, and the distance between the sequences.
class LevenshteinScore {
 public:
  LevenshteinScore() = delete;

  // Both texts, one symbol per character; canonically equivalent characters share a symbol.
  // Pure-ASCII texts come as bytes (CR LF together as 128; the texts' own bytes when they hold
  // no CR, letters then compared without case when `foldCase`), others as identities.
  struct Symbols {
    bool ascii = false;
    bool foldCase = false;
    std::span<const std::uint8_t> textBytes;
    std::span<const std::uint8_t> otherBytes;
    std::span<const std::uint32_t> text;
    std::span<const std::uint32_t> other;
    std::size_t alphabetSize = 0;  // every identity is below it
  };

  // The symbols of both texts after the optional lower-casing and trimming (see
  // levenshteinDistanceScore). The spans view the texts themselves or buffers that belong to the
  // calling thread: valid while the texts live and until the thread's next call. Once a thread's
  // buffers have grown to the texts' size, pure-ASCII texts are prepared without allocating.
  static Symbols prepare(std::string_view text, std::string_view other, bool ignoreCase,
                         bool trimWhiteSpacesAndNewLines);
  // 1 - d / max(m, n) over prepared symbols; NaN when both are empty.
  static double score(const Symbols& symbols);
  static double score(std::string_view text, std::string_view other, bool ignoreCase,
                      bool trimWhiteSpacesAndNewLines) {
    return score(prepare(text, other, ignoreCase, trimWhiteSpacesAndNewLines));
  }
};

}  // namespace corvane
