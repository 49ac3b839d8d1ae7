/*
 * Pins down how UTF-8 conversion treats malformed input, in whole-string decoding, stepwise
 * reading, encoding and UTF-16 conversion. Bulk conversions substitute the replacement character
 * and carry on, while the stepwise reader returns nullopt and still advances its offset.
 */
#include "platform/foundation/UTF8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

constexpr char32_t R = utf8::kReplacementCharacter;

TEST(UTF8, DecodesEachMaximalIllFormedSubpartAsOneReplacement) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string scalars;
  };
  // E0 must be followed by A0..BF, so in E0 80 AF no two bytes form a valid prefix and each gets
  // its own replacement. E2 82 is a valid prefix and yields just one. Literals are split before
  // 'b' because a hex escape would absorb it as another digit.
  const Case cases[] = {
      {"well formed", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"a\u00E9\u20AC\U0001F600"},
      {"stray continuation",
       "a\x80"
       "b",
       {U'a', R, U'b'}},
      {"truncated three-byte sequence",
       "\xE2\x82"
       "b",
       {R, U'b'}},
      {"truncated four-byte sequence at the end", "a\xF0\x9F\x98", {U'a', R}},
      {"overlong slash", "\xC0\xAF", {R, R}},
      {"overlong three-byte form", "\xE0\x80\xAF", {R, R, R}},
      {"encoded surrogate", "\xED\xA0\x80", {R, R, R}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"invalid lead bytes", "\xFE\xFF", {R, R}},
      {"NUL is a scalar", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8::decode(c.bytes), c.scalars) << c.name;
    // Validity is inferred from the expected scalars, so a row with a correctly encoded U+FFFD
    // would be wrongly expected to be invalid.
    const bool wellFormed = c.scalars.find(R) == std::u32string::npos;
    EXPECT_EQ(utf8::isValid(c.bytes), wellFormed) << c.name;
  }
  EXPECT_TRUE(utf8::isValid(""));
}

TEST(UTF8, NextReportsTheIllFormedSubpartAndMovesPastIt) {
  const std::string text =
      "\xE2\x82"
      "a";
  std::size_t offset = 0;
  EXPECT_EQ(utf8::next(text, offset), std::nullopt);
  EXPECT_EQ(offset, 2u);
  EXPECT_EQ(utf8::next(text, offset), U'a');
  EXPECT_EQ(offset, 3u);
}

TEST(UTF8, EncodesScalarsAndReplacesWhatIsNoScalar) {
  EXPECT_EQ(utf8::encode(U"a\u00E9\U0001F600"), "a\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(utf8::encode(std::u32string{0xD800, 0x110000, U'x'}), "\xEF\xBF\xBD\xEF\xBF\xBDx");
  std::string out = "a";
  utf8::append(out, U'\u20AC');
  EXPECT_EQ(out, "a\xE2\x82\xAC");
}

TEST(UTF8, ConvertsToAndFromUTF16) {
  // U+1F600 less 0x10000 is 0xF600, whose top ten bits 0x3D give D83D and low ten bits 0x200 give
  // DE00.
  EXPECT_EQ(utf8::toUTF16("a\xF0\x9F\x98\x80\x80"), (std::u16string{u'a', 0xD83D, 0xDE00, 0xFFFD}));
  EXPECT_EQ(utf8::fromUTF16(std::u16string{u'a', 0xD83D, 0xDE00}), "a\xF0\x9F\x98\x80");
  // Unpaired surrogates, high at the end and low alone, become replacements.
  EXPECT_EQ(utf8::fromUTF16(std::u16string{0xDE00, u'b', 0xD83D}),
            "\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
}

}  // namespace
}  // namespace platform
