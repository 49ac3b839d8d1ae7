#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Corvane/util/EditDistance.hpp"
#include "Corvane/util/StringExtensions.hpp"
#include "platform/foundation/UTF8.hpp"
#include "tests/support/ReferenceLevenshtein.hpp"

namespace corvane {
namespace {

struct ScoreCase {
  const char* a;
  const char* b;
  bool ignoreCase;
  bool trim;
  double expected;
};

TEST(StringLevenshteinTest, ScoresFollowTheEditDistanceOverCharacters) {
  const ScoreCase cases[] = {
      {"kitten", "sitting", false, false, 1.0 - 3.0 / 7.0},
      {"Hello", "hello", false, false, 0.8},
      {"Hello", "hello", true, false, 1.0},
      {" abc ", "abc", false, false, 0.6},
      {" abc ", "abc", false, true, 1.0},
      {"\t\n a b\r\n", "a b", false, true, 1.0},  // inner white space stays
      {"a b", "ab", false, true, 2.0 / 3.0},
      {"abc", "", false, false, 0.0},
      {"", "abc", false, false, 0.0},
      {"\u00e9", "e\u0301", false, false, 1.0},  // canonically equivalent
      {"caf\u00e9", "CAFE\u0301", true, false, 1.0},
      {"a\u0323\u0307", "a\u0307\u0323", false, false, 1.0},  // marks in either order
      {"\u2126", "\u03a9", false, false, 1.0},                // singleton decomposition
      {"e\u0301", "e", false, false, 0.0},                    // one character, not two
      {"a\r\nb", "a\nb", false, false, 2.0 / 3.0},            // CR LF is one character
      {"a\r\nb", "a\r\nb", false, false, 1.0},
      {"\U0001F44D\U0001F3FD", "\U0001F44D", false, false, 0.0},
      {"\u00a0\u2028x\u3000", "x", false, true, 1.0},  // non-ASCII white space is trimmed
      {"\u0085x", "x", false, true, 1.0},
      {"\u200bx", "x", false, true, 0.5},  // a zero-width space is not white space
      {"\u00c9COLE", "\u00e9cole", true, false, 1.0},
      {"\xff"
       "a",
       "\xef\xbf\xbd"
       "a",
       false, false, 1.0},  // ill-formed bytes count as U+FFFD
  };
  for (const ScoreCase& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " | " + c.b);
    EXPECT_DOUBLE_EQ(levenshteinDistanceScore(c.a, c.b, c.ignoreCase, c.trim), c.expected);
  }
}

TEST(StringLevenshteinTest, TextsEmptyAfterPreparationScoreNaN) {
  EXPECT_TRUE(std::isnan(levenshteinDistanceScore("", "", false, false)));
  EXPECT_TRUE(std::isnan(levenshteinDistanceScore(" \n", "\t", false, true)));
  EXPECT_TRUE(std::isnan(levenshteinDistanceScore("\u3000", "", true, true)));
  EXPECT_DOUBLE_EQ(levenshteinDistanceScore(" ", "", false, false), 0.0);
}

// Plain dynamic programming over integers, for the block boundaries of the bit-parallel form.
std::size_t plainDistance(const std::vector<std::uint32_t>& a,
                          const std::vector<std::uint32_t>& b) {
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = a[i - 1] == b[j - 1] ? diagonal : 1 + std::min({diagonal, above, row[j - 1]});
      diagonal = above;
    }
  }
  return row[b.size()];
}

TEST(StringLevenshteinTest, BitParallelDistanceMatchesPlainDistanceAcrossBlockBoundaries) {
  std::mt19937 random(7);
  const std::size_t lengths[] = {1, 2, 63, 64, 65, 127, 128, 129, 200, 300};
  for (const std::size_t alphabet : {2u, 5u, 300u}) {
    std::uniform_int_distribution<std::uint32_t> symbol(0, alphabet - 1);
    for (const std::size_t m : lengths) {
      for (const std::size_t n : lengths) {
        std::vector<std::uint32_t> a(m), b(n);
        for (auto& s : a) s = symbol(random);
        for (auto& s : b) s = symbol(random);
        SCOPED_TRACE(testing::Message() << "alphabet " << alphabet << ", " << m << " x " << n);
        EXPECT_EQ(EditDistance::between(a, b, alphabet), plainDistance(a, b));
      }
    }
  }
}

// Long, similar sequences: the distance is small against the lengths, so the computation keeps
// to a narrow diagonal band that widens only when the distance does not fit. Edits bunched at
// one end, spread out, or with a length difference all have to come out exact.
TEST(StringLevenshteinTest, BandedDistanceIsExactForSimilarLongSequences) {
  std::mt19937 random(11);
  for (int round = 0; round < 40; ++round) {
    const std::size_t length = 100 + random() % 900;
    std::uniform_int_distribution<std::uint32_t> symbol(0, round % 2 == 0 ? 3 : 60);
    std::vector<std::uint32_t> a(length);
    for (auto& s : a) s = symbol(random);
    std::vector<std::uint32_t> b = a;
    const int edits = static_cast<int>(random() % (round % 3 == 0 ? 400 : 40));
    const bool bunched = round % 4 == 1;
    for (int e = 0; e < edits && !b.empty(); ++e) {
      const std::size_t at =
          bunched ? random() % std::min<std::size_t>(b.size(), 80) : random() % b.size();
      switch (random() % 3) {
        case 0:
          b[at] = symbol(random);
          break;
        case 1:
          b.erase(b.begin() + static_cast<std::ptrdiff_t>(at));
          break;
        default:
          b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), symbol(random));
      }
    }
    SCOPED_TRACE(testing::Message() << "round " << round << ", " << a.size() << " x " << b.size());
    EXPECT_EQ(EditDistance::between(a, b, 61), plainDistance(a, b));
  }
}

TEST(StringLevenshteinTest, SymbolsPastTheNamedAlphabetAreStillComparedExactly) {
  // A caller naming too small an alphabet must not make the distance read or write past its
  // tables, nor compare unlike symbols as equal.
  const std::vector<std::uint32_t> a = {1000, 5, 70000, 4000000000u, 300, 7};
  const std::vector<std::uint32_t> b = {5, 1000, 4000000000u, 7, 300, 300};
  EXPECT_EQ(EditDistance::between(a, b, 10), plainDistance(a, b));
  EXPECT_EQ(EditDistance::between(a, b, 0), plainDistance(a, b));
  std::vector<std::uint32_t> longA(150), longB(170);
  for (std::size_t k = 0; k < longA.size(); ++k) longA[k] = static_cast<std::uint32_t>(k * 7919);
  for (std::size_t k = 0; k < longB.size(); ++k) longB[k] = static_cast<std::uint32_t>(k * 7717);
  EXPECT_EQ(EditDistance::between(longA, longB, 256), plainDistance(longA, longB));
}

// Random texts built from pieces chosen to meet the awkward parts: case mappings that change
// length, equivalent spellings, marks that join the character before them, conjuncts, spacing
// marks and prepended signs, CR LF, emoji and flag sequences, white space of several kinds at
// either end, ill-formed bytes.
const std::vector<std::string> kUnicodePieces = {"a",
                                                 "b",
                                                 "c",
                                                 "A",
                                                 "B",
                                                 "e",
                                                 "\u00e9",
                                                 "e\u0301",
                                                 "E\u0301",
                                                 "\u0301",
                                                 "\u0323\u0307",
                                                 "\u0307\u0323",
                                                 " ",
                                                 "\t",
                                                 "\r",
                                                 "\n",
                                                 "\r\n",
                                                 "\u00a0",
                                                 "\u2028",
                                                 "\u03a3",
                                                 "\u03c3",
                                                 "\u00df",
                                                 "\u0130",
                                                 "\ud55c",
                                                 "\u1112\u1161\u11ab",
                                                 "\U0001F44D",
                                                 "\U0001F3FD",
                                                 "\U0001F1FA\U0001F1F8",
                                                 "\u200d",
                                                 "\u2126",
                                                 "\u03a9",
                                                 "\u4e2d",
                                                 "\u0416",
                                                 "\u0915\u094d\u0937",  // a conjunct
                                                 "\u094d",
                                                 "\u0937",
                                                 "\u0903",  // a spacing mark
                                                 "\u0600",  // a prepended sign
                                                 "\u0e01\u0e33",
                                                 "\U0001F469\u200d\U0001F4BB",
                                                 "\U0001F1FA",
                                                 "\u11ab",
                                                 "\u212a",  // Kelvin: K
                                                 "K",
                                                 "\xff",  // ill-formed
                                                 "\xe2\x82"};
// ASCII, with the letters at either end of the upper-case range and their neighbours '@' and '['.
const std::vector<std::string> kAsciiPieces = {"a", "b", "c", "A",  "B",  "x",  "Z",    "z",
                                               "@", "[", " ", "\t", "\r", "\n", "\r\n", "."};

std::string randomText(std::mt19937& random, const std::vector<std::string>& pieces,
                       std::size_t maxPieces) {
  std::uniform_int_distribution<std::size_t> count(0, maxPieces);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::string text;
  for (std::size_t k = count(random); k > 0; --k) text += pieces[pick(random)];
  return text;
}

// `text` with a few edits: a piece inserted or one byte removed, only at ASCII bytes, so that the
// UTF-8 stays well-formed while marks and CR LF pairs may still be split or joined.
std::string mutated(std::mt19937& random, std::string text,
                    const std::vector<std::string>& pieces) {
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> edits(0, 4);
  for (int k = edits(random); k > 0; --k) {
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i <= text.size(); ++i) {
      if (i == text.size() || static_cast<unsigned char>(text[i]) < 0x80) positions.push_back(i);
    }
    std::uniform_int_distribution<std::size_t> where(0, positions.size() - 1);
    const std::size_t at = positions[where(random)];
    if (random() % 2 == 0 && at < text.size()) {
      text.erase(at, 1);
    } else {
      text.insert(at, pieces[pick(random)]);
    }
  }
  return text;
}

// `text` with the case of its ASCII letters swapped.
std::string caseSwapped(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return text;
}

// Pairs of random texts, of a text and a slightly edited copy, and of a text and an edited copy
// in the other case, scored as the reference scores them.
void crossCheck(const std::vector<std::string>& pieces, std::size_t maxPieces, int pairs,
                unsigned seed) {
  std::mt19937 random(seed);
  for (int k = 0; k < pairs; ++k) {
    const std::string a = randomText(random, pieces, maxPieces);
    const std::string b = k % 3 == 0   ? mutated(random, a, pieces)
                          : k % 3 == 1 ? caseSwapped(mutated(random, a, pieces))
                                       : randomText(random, pieces, maxPieces);
    const bool ignoreCase = random() % 2 == 0;
    const bool trim = random() % 2 == 0;
    const double expected = reference::levenshteinDistanceScore(a, b, ignoreCase, trim);
    const double actual = levenshteinDistanceScore(a, b, ignoreCase, trim);
    if (std::isnan(expected)) {
      ASSERT_TRUE(std::isnan(actual))
          << testing::PrintToString(a) << " | " << testing::PrintToString(b);
    } else {
      ASSERT_EQ(actual, expected) << testing::PrintToString(a) << " | " << testing::PrintToString(b)
                                  << " ignoreCase " << ignoreCase << " trim " << trim;
    }
  }
}

TEST(StringLevenshteinTest, AgreesWithTheReferenceOnRandomUnicodeTexts) {
  crossCheck(kUnicodePieces, 12, 2000, 1);
  crossCheck(kUnicodePieces, 90, 300, 2);  // past one and two 64-character blocks
}

// Single code points of every class the character boundaries know, in random order, so that
// every pair and most triples of classes meet: the texts are cut into characters exactly where
// ICU's break iterator cuts them.
const std::vector<std::string> kBoundaryPieces = {
    "a",          "\u0915",     "\u0937",     "\u0928",  // letters, Devanagari consonants
    "\u0301",     "\u0308",     "\u094d",     "\u093c",  // marks, a virama, a nukta
    "\u09cd",     "\u0995",     "\u1039",     "\u1000",  // Bengali and Myanmar virama, consonant
    "\u17d2",     "\u1780",     "\u200d",     "\u093f",  // Khmer coeng and consonant, ZWJ
    "\u0903",     "\u0e33",     "\u0600",     "\u0d4e",  // spacing marks, prepended signs
    "\U0001F1FA", "\U0001F1F8", "\U0001F1EB", "\u1100",  // regional indicators, Hangul L
    "\u1161",     "\u11a8",     "\uac00",     "\uac01",  // Hangul V, T, LV, LVT
    "\U0001F44D", "\u2764",     "\U0001F3FD", "\ufe0f",  // emoji, a modifier, a selector
    "\u0007",     "\u0085",     "\r",         "\n",     " "};

// Lower-casing as ICU's root locale does it, in context: a capital sigma is final after a cased
// letter (across case-ignorable marks, apostrophes, soft hyphens and modifier letters) unless a
// cased letter follows, and never across white space or an ill-formed byte.
const std::vector<std::string> kCasePieces = {"\u03a3", "\u03c3", "\u03c2", "A", "a", "\u0391",
                                              "\u1f88", "\u0130", "\u212a", "'", ".", ":",
                                              "\u00ad", "\u02b0", "\u0301", " ", "1", "\xff"};

TEST(StringLevenshteinTest, LowerCasesInContextAsTheReferenceDoes) {
  crossCheck(kCasePieces, 10, 3000, 11);
}

TEST(StringLevenshteinTest, CutsCharactersWhereTheBreakIteratorDoes) {
  crossCheck(kBoundaryPieces, 14, 4000, 9);
}

// Only what the boundary rules decide between two neighbours (marks, spacing marks, Hangul
// syllable parts, regional indicators in runs, CR LF, capital sigmas), in texts long enough that
// characters of several code points straddle every 64th code point.
const std::vector<std::string> kNeighbourPieces = {
    "a",      "\u00e9", "e\u0301", "\u0301",     "\u0323\u0307", "\u0928\u093f", "\u0903",
    "\u1100", "\u1161", "\u11a8",  "\uac00",     "\uac01",       "\U0001F1FA",   "\U0001F1F8",
    "\r",     "\n",     "\r\n",    "\U0001F44D", "\U0001F3FD",   "\u03a3",       "\u03c3",
    "'",      "A",      " ",       "\u4e2d",     "\u0085",       "\u2126"};

TEST(StringLevenshteinTest, CutsLongTextsByTheNeighbourRulesAsTheBreakIteratorDoes) {
  crossCheck(kNeighbourPieces, 12, 1500, 12);
  crossCheck(kNeighbourPieces, 150, 300, 13);
}

TEST(StringLevenshteinTest, AgreesWithTheReferenceWhileIdentitiesAreForgottenBetweenCalls) {
  // Each thread remembers the characters it has seen, and forgets them once they are many:
  // thousands of distinct ideographs across calls must not mix up the characters of one call.
  std::mt19937 random(5);
  std::uniform_int_distribution<int> ideograph(0x4E00, 0x9FFF);
  std::uniform_int_distribution<std::size_t> length(150, 300);
  for (int k = 0; k < 30; ++k) {
    std::u32string a(length(random), U' ');
    for (auto& c : a) c = static_cast<char32_t>(ideograph(random));
    std::u32string b = a;
    for (std::size_t i = 0; i < b.size(); i += 7) b[i] = static_cast<char32_t>(ideograph(random));
    const std::string utf8A = platform::utf8::encode(a);
    const std::string utf8B = platform::utf8::encode(b);
    ASSERT_EQ(levenshteinDistanceScore(utf8A, utf8B, false, false),
              reference::levenshteinDistanceScore(utf8A, utf8B, false, false))
        << "pair " << k;
  }
}

TEST(StringLevenshteinTest, AgreesWithTheReferenceOnRandomAsciiTexts) {
  crossCheck(kAsciiPieces, 12, 2000, 3);
  crossCheck(kAsciiPieces, 200, 300, 4);
  // Without CR every byte is a character, and letters are compared case-folded in place.
  const std::vector<std::string> withoutCarriageReturns = {"a", "b", "A", "B", "Z",  "z",
                                                           "@", "[", "x", " ", "\n", "."};
  crossCheck(withoutCarriageReturns, 12, 1000, 5);
  crossCheck(withoutCarriageReturns, 200, 200, 6);
}

TEST(StringLevenshteinTest, ScoresOnSeveralThreadsAtOnce) {
  const std::string a = "Caf\u00e9 \u4e2d\u6587 \U0001F44D\U0001F3FD r\u00e9sum\u00e9";
  const std::string b = "cafe\u0301 \u4e2d\u6587 \U0001F44D resume\u0301";
  const double expected = reference::levenshteinDistanceScore(a, b, true, true);
  std::vector<std::thread> threads;
  std::vector<int> mismatches(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int k = 0; k < 200; ++k) {
        if (levenshteinDistanceScore(a, b, true, true) != expected) ++mismatches[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace corvane
