#include <gtest/gtest.h>

#include <string>

#include "Corvane/util/CountryFlag.hpp"

namespace corvane {
namespace {

TEST(StringCountryFlagTest, ShiftsEveryScalarIntoTheRegionalIndicators) {
  EXPECT_EQ(flag("US"), "\U0001F1FA\U0001F1F8");
  EXPECT_EQ(flag("AZ"), "\U0001F1E6\U0001F1FF");
  EXPECT_EQ(flag(""), "");
  EXPECT_EQ(flag("us"), "\U0001F21A\U0001F218");  // shifted too, but no flag
  EXPECT_EQ(flag("GBR"), "\U0001F1EC\U0001F1E7\U0001F1F7");
  EXPECT_EQ(flag("\U000F0E5A"), "\U0010FFFF");  // the last scalar that still shifts
}

TEST(StringCountryFlagTest, SkipsScalarsThatWouldLeaveTheUnicodeRange) {
  EXPECT_EQ(flag("U\U000F0E5BS"), "\U0001F1FA\U0001F1F8");
  EXPECT_EQ(flag("\U0010FFFF"), "");
  EXPECT_EQ(flag("U\xffS"), "\U0001F1FA\U0001F1F8");  // ill-formed UTF-8 is skipped too
}

}  // namespace
}  // namespace corvane
