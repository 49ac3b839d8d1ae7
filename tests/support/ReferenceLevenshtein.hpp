#pragma once

// A direct, unoptimised rendering of the edit-distance similarity score, kept as the yardstick
// for the benchmark (bench/) and as the oracle for the randomised cross-check in the tests. It
// works the obvious way: UTF-16 text, a fresh character break iterator per call, every character's
// canonical decomposition as a string, and the two-row dynamic-programming table comparing those
// strings cell by cell.

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::reference {

inline bool isWhitespaceOrNewline(UChar32 c) {
  if (c == 0x85 || (c >= 0x09 && c <= 0x0D)) return true;
  const std::int8_t category = u_charType(c);
  return category == U_SPACE_SEPARATOR || category == U_LINE_SEPARATOR ||
         category == U_PARAGRAPH_SEPARATOR;
}

inline icu::UnicodeString trimmed(const icu::UnicodeString& text) {
  std::int32_t start = 0;
  std::int32_t end = text.length();
  while (start < end && isWhitespaceOrNewline(text.char32At(start))) {
    start = text.moveIndex32(start, 1);
  }
  while (end > start) {
    const std::int32_t previous = text.moveIndex32(end, -1);
    if (!isWhitespaceOrNewline(text.char32At(previous))) break;
    end = previous;
  }
  return icu::UnicodeString(text, start, end - start);
}

// The characters of `text`, each as its canonical decomposition.
inline std::vector<icu::UnicodeString> canonicalCharacters(const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  std::unique_ptr<icu::BreakIterator> breaks(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  breaks->setText(text);
  std::vector<icu::UnicodeString> characters;
  std::int32_t start = breaks->first();
  for (std::int32_t end = breaks->next(); end != icu::BreakIterator::DONE;
       start = end, end = breaks->next()) {
    characters.push_back(nfd->normalize(icu::UnicodeString(text, start, end - start), status));
  }
  return characters;
}

inline double levenshteinDistanceScore(std::string_view text, std::string_view other,
                                       bool ignoreCase, bool trimWhiteSpacesAndNewLines) {
  auto prepare = [&](std::string_view utf8) {
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), utf8.size()));
    if (ignoreCase) s.toLower(icu::Locale::getRoot());
    if (trimWhiteSpacesAndNewLines) s = trimmed(s);
    return canonicalCharacters(s);
  };
  const std::vector<icu::UnicodeString> a = prepare(text);
  const std::vector<icu::UnicodeString> b = prepare(other);
  const std::size_t m = a.size();
  const std::size_t n = b.size();

  std::vector<std::size_t> previous(n + 1);
  std::iota(previous.begin(), previous.end(), std::size_t{0});
  std::vector<std::size_t> current(n + 1);
  for (std::size_t i = 1; i <= m; ++i) {
    current[0] = i;
    for (std::size_t j = 0; j < n; ++j) {
      current[j + 1] =
          a[i - 1] == b[j] ? previous[j] : 1 + std::min({previous[j], previous[j + 1], current[j]});
    }
    std::swap(previous, current);
  }
  const std::size_t d = previous[n];
  const std::size_t longer = std::max(m, n);
  if (longer == 0) return std::numeric_limits<double>::quiet_NaN();
  return 1.0 - static_cast<double>(d) / static_cast<double>(longer);
}

}  // namespace corvane::reference
