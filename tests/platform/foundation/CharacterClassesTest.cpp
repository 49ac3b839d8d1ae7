/*
 * Checks the character predicates and ASCII helpers against hand-picked code points, mostly the
 * edges of each class. The whitespace table runs through both isWhitespaceOrNewline and the set
 * from NSScanner, so the two cannot drift apart on these values. The ASCII tests also pin down
 * that bytes from 0x80 up pass through unchanged.
 */
#include "platform/foundation/CharacterClasses.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/NSScanner.hpp"

namespace platform {
namespace {

TEST(CharacterClasses, WhitespaceAndNewlineIsCategoryZAndTheControlBreaks) {
  struct Case {
    char32_t scalar;
    bool member;
  };
  // The last two values lie beyond U+10FFFF, the highest code point, and must be rejected like any
  // other non-member.
  const Case cases[] = {
      {U' ', true},    {U'\t', true},   {U'\r', true},     {0x0B, true},        {0x85, true},
      {0xA0, true},    {0x1680, true},  {0x2007, true},    {0x2028, true},      {0x2029, true},
      {0x202F, true},  {0x3000, true},  {U'a', false},     {0x1C, false},       {0x200B, false},
      {0x180E, false}, {0xFEFF, false}, {0x110000, false}, {0xFFFFFFFF, false},
  };
  const auto scannerSet = NSScanner::whitespaceAndNewlineCharacterSet();
  for (const auto& c : cases) {
    EXPECT_EQ(isWhitespaceOrNewline(c.scalar), c.member)
        << std::hex << "U+" << static_cast<unsigned long>(c.scalar);
    EXPECT_EQ(scannerSet(c.scalar), c.member)
        << std::hex << "U+" << static_cast<unsigned long>(c.scalar);
  }
}

TEST(CharacterClasses, HexDigitsInEitherCaseAndNothingElse) {
  EXPECT_EQ(ascii::hexDigitValue('0'), 0);
  EXPECT_EQ(ascii::hexDigitValue('9'), 9);
  EXPECT_EQ(ascii::hexDigitValue('a'), 10);
  EXPECT_EQ(ascii::hexDigitValue('F'), 15);
  // '/', ':', '@' and '`' sit directly beside the digit and letter ranges, so an off-by-one bound
  // fails here; the last two are fullwidth forms.
  for (char32_t c : {U'g', U'G', U'/', U':', U'@', U'`', U'\uFF10', U'\uFF41'}) {
    EXPECT_FALSE(ascii::hexDigitValue(c)) << std::hex << "U+" << static_cast<unsigned long>(c);
  }
}

TEST(CharacterClasses, ASCIIClassesIgnoreBytesBeyondASCII) {
  // The unsigned char wraps from 0xFF to 0, which ends the loop after 128 values.
  for (unsigned char byte = 0x80; byte != 0; ++byte) {
    EXPECT_FALSE(ascii::isAlphaNumeric(byte) || ascii::isSpace(byte)) << int(byte);
    EXPECT_EQ(ascii::toLower(static_cast<char>(byte)), static_cast<char>(byte));
  }
  EXPECT_EQ(ascii::lowercased("Content-TYPE \xC3\x89"), "content-type \xC3\x89");
  EXPECT_EQ(ascii::uppercased("en_us"), "EN_US");
}

TEST(CharacterClasses, EqualsIgnoringCaseComparesEveryByte) {
  EXPECT_TRUE(ascii::equalsIgnoringCase("Content-Length", "content-length"));
  EXPECT_FALSE(ascii::equalsIgnoringCase("Content-Length", "Content-Lengths"));
  // A NUL does not end the comparison early.
  EXPECT_FALSE(ascii::equalsIgnoringCase(std::string_view("a\0x", 3), std::string_view("a\0y", 3)));
  // 0xA9 and 0x89 differ by 0x20, just as 'a' and 'A' do, so folding that bit without a letter
  // check would wrongly match.
  EXPECT_FALSE(ascii::equalsIgnoringCase("\xC3\xA9", "\xC3\x89"));
}

}  // namespace
}  // namespace platform
