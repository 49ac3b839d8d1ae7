/*
 * Checks a table of per-code-point facts in two ways: as a whole against the answers from ICU, and
 * for chosen characters against values written out by hand. The first test shows that the table
 * and ICU agree, while the second pins the boundary class, flags and lower case that segmentation
 * needs, even if both sources were to change together.
 */
#include <gtest/gtest.h>

#include <ios>

#include "Corvane/util/CodePointFacts.hpp"

namespace corvane {
namespace {

TEST(CodePointFactsTest, TheGeneratedTableAgreesWithIcuForEveryCodePoint) {
  std::size_t mismatches = 0;
  char32_t first = 0;
  // The range runs to the last Unicode code point and includes the surrogates, D800 to DFFF.
  for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
    // The increment is reached only when the facts differ, so it counts mismatches, and its old
    // value of 0 picks out the first.
    if (codePointFacts(codePoint) != codePointFactsFromIcu(codePoint) && mismatches++ == 0) {
      first = codePoint;
    }
  }
  EXPECT_EQ(mismatches, 0u) << "the first at U+" << std::hex << static_cast<unsigned>(first);
}

TEST(CodePointFactsTest, KnowsTheClassesCaseAndFormsTheSegmentationReliesOn) {
  using B = BoundaryClass;
  struct Case {
    char32_t codePoint;
    B boundaryClass;
    unsigned flags;
    char32_t lower;
  };
  constexpr unsigned kOwn = kOwnCanonicalForm;
  // Flags are compared as a whole, so a flag left out must be clear: U+00E9 has no kOwn because it
  // decomposes. A character without a lower-case mapping lists itself as lower.
  const Case cases[] = {
      {U'A', B::Other, kCased | kLowers | kOwn, U'a'},
      {U'\r', B::CarriageReturn, kWhiteSpace | kOwn, U'\r'},
      {U'\'', B::Other, kCaseIgnorable | kOwn, U'\''},
      {0x00E9, B::Other, kCased, 0x00E9},  // decomposes into e + U+0301
      {0x0301, B::Extend, kCaseIgnorable | kOwn, 0x0301},
      {0x094D, B::IndicExtend, kCaseIgnorable | kOwn, 0x094D},
      {0x093F, B::SpacingMark, kOwn, 0x093F},
      {0x200D, B::ZeroWidthJoiner, kCaseIgnorable | kOwn, 0x200D},
      {0x0600, B::Prepend, kCaseIgnorable | kOwn, 0x0600},
      {0x03A3, B::Other, kCased | kLowers | kContextualLower | kOwn, 0x03C3},
      {0x0130, B::Other, kCased | kLowers | kContextualLower, U'i'},
      {0x212A, B::Other, kCased | kLowers, U'k'},  // Kelvin: a singleton
      {0x1F1FA, B::RegionalIndicator, kOwn, 0x1F1FA},
      {0x1100, B::HangulL, kOwn, 0x1100},
      {0xAC00, B::HangulLV, 0, 0xAC00},
      {0xAC01, B::HangulLVT, 0, 0xAC01},
      {0x3000, B::Other, kWhiteSpace | kOwn, 0x3000},
      {0x0085, B::Control, kWhiteSpace | kOwn, 0x0085},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(c.codePoint));
    const CodePointFacts facts = codePointFacts(c.codePoint);
    EXPECT_EQ(facts.boundaryClass, c.boundaryClass);
    EXPECT_EQ(facts.flags, c.flags);
    EXPECT_EQ(facts.lower, c.lower);
  }
}

}  // namespace
}  // namespace corvane
