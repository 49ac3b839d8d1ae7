/*
 * Checks how a scanner reads hexadecimal numbers from text: which characters it skips, where it
 * stops and what it does on overflow. Each call continues at the scan location, which counts
 * UTF-16 units and is moved by the scans or set by hand. A scan without a digit returns nothing
 * and leaves the location where it was, so the tests look at value and location together.
 */
#include "platform/foundation/NSScanner.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace platform {
namespace {

TEST(NSScanner, ScansHexadecimalAsThePlatformDoes) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> value;
    std::size_t locationAfter;
  };
  // The location includes skipped characters: four of white space and six digits end at 10. Text
  // of white space alone stays at 0, since skipping counts only when a number follows.
  const Case cases[] = {
      {"ff8000", 0xFF8000, 6},
      {"  \n\tFF8000", 0xFF8000, 10},
      {"0x1aZ", 0x1A, 4},
      {"0X1A", 0x1A, 4},
      {"12ZZZZ", 0x12, 2},
      {"0xZZ", 0, 1},  // the "0" is the number; "x" is not a prefix without digits after it
      {"GGGGGG", std::nullopt, 0},
      {"", std::nullopt, 0},
      {"   ", std::nullopt, 0},
      {"#FF", std::nullopt, 0},
      {"\u00a0\u2028ab", 0xAB, 4},              // non-ASCII white space is skipped (UTF-16 units)
      {"FFFFFFFFFFFFFFFF", UINT64_MAX, 16},     // largest value, no overflow
      {"1FFFFFFFFFFFFFFFF0 ", UINT64_MAX, 18},  // overflow saturates and consumes every digit
  };
  for (const auto& c : cases) {
    auto scanner = NSScanner::make(c.text);
    EXPECT_EQ(scanner->scanHexLongLong(), c.value) << c.text;
    EXPECT_EQ(scanner->scanLocation(), c.locationAfter) << c.text;
  }
}

TEST(NSScanner, HexIntSaturatesAt32Bits) {
  EXPECT_EQ(NSScanner::make("FFFFFFFF")->scanHexInt(), 0xFFFFFFFFu);
  auto scanner = NSScanner::make("100000000 7");
  EXPECT_EQ(scanner->scanHexInt(), 0xFFFFFFFFu);
  // The second scan finds the 7 only if the first one consumed all nine digits, although the value
  // was already at its limit.
  EXPECT_EQ(scanner->scanHexInt(), 7u);
  EXPECT_TRUE(scanner->isAtEnd());
}

TEST(NSScanner, SkipsOnlyTheCharactersItIsGiven) {
  auto hashes = NSScanner::make("##FF8000");
  hashes->setCharactersToBeSkipped(NSScanner::characterSetWithCharactersInString("#"));
  EXPECT_EQ(hashes->scanHexLongLong(), 0xFF8000u);

  auto space = NSScanner::make(" FF");
  // The given set replaces the default one, so white space now stops the scan.
  space->setCharactersToBeSkipped(NSScanner::characterSetWithCharactersInString("#"));
  EXPECT_EQ(space->scanHexLongLong(), std::nullopt);
  EXPECT_FALSE(space->isAtEnd());

  auto none = NSScanner::make(" 1");
  // A null set skips nothing, and only moving the location by hand gets past the space.
  none->setCharactersToBeSkipped(nullptr);
  EXPECT_EQ(none->scanHexLongLong(), std::nullopt);
  none->setScanLocation(1);
  EXPECT_EQ(none->scanHexLongLong(), 1u);
}

TEST(NSScanner, InvalidUtf8ReadsAsReplacementCharacters) {
  auto scanner = NSScanner::make(
      "\xff\xfe"
      "12");
  EXPECT_EQ(scanner->scanHexLongLong(), std::nullopt);
  // The two invalid bytes take up one unit each, so the digits start at 2.
  scanner->setScanLocation(2);
  EXPECT_EQ(scanner->scanHexLongLong(), 0x12u);
}

}  // namespace
}  // namespace platform
