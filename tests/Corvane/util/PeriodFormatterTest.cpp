/*
 * Checks how subscription periods are turned into a number of days as text, and into seconds. The
 * formatter lays a period out on the calendar from the current date, so its results depend on the
 * pinned clock and time zone, while toTimeInterval multiplies by fixed unit lengths. The same
 * month therefore reads as 29 days in text but lasts 30 days in seconds. Periods the calendar
 * cannot hold give nullopt.
 */
#include "Corvane/util/PeriodFormatter.hpp"

#include <gtest/gtest.h>

#include "Corvane/util/SKProductSubscriptionPeriodExtensions.hpp"
#include "platform/foundation/Clock.hpp"

namespace corvane {
namespace {

using platform::NSCalendarUnit;
using platform::SKProductPeriodUnit;
using platform::SKProductSubscriptionPeriod;
using Style = platform::NSDateComponentsFormatterUnitsStyle;

// Time zone and locale are shared by the whole process, so TearDown resets both to keep one test's
// settings out of the next. The clock is a member and lives as long as the test object.
class PeriodFormatterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::NSTimeZone::setCurrentTimeZone(
        platform::NSTimeZone::timeZoneWithName("America/New_York"));
  }
  void TearDown() override {
    platform::NSTimeZone::setCurrentTimeZone(std::nullopt);
    platform::NSLocale::setCurrentLocale("");
  }
  // 10 February 2024, 12:00 in New York: the month ahead has 29 days, the year 366.
  platform::ScopedManualClock clock_{1707584400};
};

// One month from 10 February ends on 10 March, 29 days later in a leap year, and two months end on
// 10 April, 29 + 31 = 60 days. New York loses an hour on 10 March, so dividing elapsed seconds by
// 86400 would give only 59 whole days for the second.
TEST_F(PeriodFormatterTest, EveryPeriodUnitCountsDays) {
  const struct {
    NSCalendarUnit unit;
    long count;
    std::string text;
  } cases[] = {
      {NSCalendarUnit::day, 3, "3 days"},          {NSCalendarUnit::day, 1, "1 day"},
      {NSCalendarUnit::day, 0, "0 days"},          {NSCalendarUnit::weekOfMonth, 1, "7 days"},
      {NSCalendarUnit::weekOfMonth, 2, "14 days"}, {NSCalendarUnit::month, 1, "29 days"},
      {NSCalendarUnit::month, 2, "60 days"},  // to 10 April, across the March clock change
      {NSCalendarUnit::year, 1, "366 days"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PeriodFormatter::format(c.unit, c.count, Style::full), c.text)
        << static_cast<unsigned long>(c.unit) << " x" << c.count;
  }
}

TEST_F(PeriodFormatterTest, OnlyTheFourPeriodUnitsFormat) {
  EXPECT_EQ(PeriodFormatter::format(static_cast<NSCalendarUnit>(32), 1, Style::full), std::nullopt);
  // A combination of two accepted units is not itself an accepted unit, so the value must match
  // one of the four exactly and not merely contain its bit.
  EXPECT_EQ(PeriodFormatter::format(NSCalendarUnit::day | NSCalendarUnit::month, 1, Style::full),
            std::nullopt);
  EXPECT_EQ(PeriodFormatter::format(NSCalendarUnit::weekOfYear, 1, Style::full), std::nullopt);
}

TEST_F(PeriodFormatterTest, LocalizedPeriodInTheCurrentLocale) {
  const struct {
    const char* locale;
    Style style;
    std::string text;
  } cases[] = {
      {"en_US", Style::positional, "3d"},       {"en_US", Style::abbreviated, "3d"},
      {"en_US", Style::short_, "3 days"},       {"en_US", Style::full, "3 days"},
      {"en_US", Style::spellOut, "three days"}, {"en_US", Style::brief, "3 days"},
      {"fr_FR", Style::full, "3\u00a0jours"},   {"de_DE", Style::full, "3 Tage"},
      {"de_DE", Style::spellOut, "drei Tage"},
  };
  // The period is made once and formatted under several locales, so the locale has to be read at
  // each call.
  const auto threeDays = SKProductSubscriptionPeriod::make(3, SKProductPeriodUnit::day);
  for (const auto& c : cases) {
    platform::NSLocale::setCurrentLocale(c.locale);
    EXPECT_EQ(localizedPeriod(*threeDays, c.style), c.text)
        << c.locale << " style " << static_cast<long>(c.style);
  }
  // The loop ends in German, so English is set again before the checks below. They show that a
  // week or month is still counted in days.
  platform::NSLocale::setCurrentLocale("en_US");
  const auto week = SKProductSubscriptionPeriod::make(1, SKProductPeriodUnit::week);
  EXPECT_EQ(localizedPeriod(*week, Style::full), "7 days");
  const auto month = SKProductSubscriptionPeriod::make(1, SKProductPeriodUnit::month);
  EXPECT_EQ(localizedPeriod(*month, Style::full), "29 days");
}

TEST_F(PeriodFormatterTest, UnknownUnitIsReportedOnceAndFormattedAsDays) {
  const auto odd = SKProductSubscriptionPeriod::make(2, static_cast<SKProductPeriodUnit>(7));
  // Capturing covers only the localizedPeriod call. Comparing the whole output, quotes and newline
  // included, also fails if the message is printed twice.
  testing::internal::CaptureStdout();
  const auto text = localizedPeriod(*odd, Style::full);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\"Unknown period unit\"\n");
  EXPECT_EQ(text, "2 days");
  EXPECT_EQ(toTimeInterval(*odd), 0.0);
}

// A month is 30 x 86400 = 2,592,000 seconds and a year 365 x 86400 = 31,536,000, whatever the
// pinned date. A unit value outside the known ones gives zero. The results are whole numbers well
// below 2^53, so comparing doubles exactly is sound.
TEST_F(PeriodFormatterTest, TimeIntervalUsesFixedUnitLengths) {
  const struct {
    unsigned long count;
    SKProductPeriodUnit unit;
    double seconds;
  } cases[] = {
      {1, SKProductPeriodUnit::month, 2592000.0},
      {3, SKProductPeriodUnit::day, 259200.0},
      {1, SKProductPeriodUnit::year, 31536000.0},
      {2, SKProductPeriodUnit::week, 1209600.0},
      {0, SKProductPeriodUnit::year, 0.0},
      {1, static_cast<SKProductPeriodUnit>(4), 0.0},
      // Fixed lengths need no calendar, so periods past its range keep their length.
      {100'000'000, SKProductPeriodUnit::month, 2.592e14},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toTimeInterval(*SKProductSubscriptionPeriod::make(c.count, c.unit)), c.seconds)
        << c.count << " x unit " << static_cast<unsigned long>(c.unit);
  }
}

TEST_F(PeriodFormatterTest, CountsBeyondTheCalendarAreAbsent) {
  // 2^63 is one more than the largest signed 64-bit value, so this unsigned count cannot be handed
  // on as a long without changing its value.
  const auto huge = SKProductSubscriptionPeriod::make(1UL << 63, SKProductPeriodUnit::year);
  EXPECT_EQ(localizedPeriod(*huge, Style::full), std::nullopt);
  EXPECT_EQ(PeriodFormatter::format(NSCalendarUnit::year, 1L << 40, Style::full), std::nullopt);

  // Periods reaching past the calendar's range (about 5.8 million years) cannot be laid out;
  // those inside it still count every day.
  const struct {
    // 100,000,000 months are about 8.3 million years and fall outside the range. 300,000,000 weeks
    // are 2,100,000,000 days, about 5.75 million years, and just fit. Negative counts have the
    // same limit in the other direction.
    NSCalendarUnit unit;
    long count;
    std::optional<std::string> text;
  } counts[] = {
      {NSCalendarUnit::month, 100'000'000, std::nullopt},
      {NSCalendarUnit::year, 10'000'000, std::nullopt},
      {NSCalendarUnit::year, -10'000'000, std::nullopt},
      {NSCalendarUnit::weekOfMonth, 1'000'000'000, std::nullopt},
      {NSCalendarUnit::weekOfMonth, 300'000'000, "2,100,000,000 days"},
      {NSCalendarUnit::day, -2'000'000'000, "-2,000,000,000 days"},
  };
  for (const auto& c : counts) {
    EXPECT_EQ(PeriodFormatter::format(c.unit, c.count, Style::full), c.text)
        << static_cast<unsigned long>(c.unit) << " x" << c.count;
  }
  // The same limits have to hold when the count arrives through a subscription period, whose count
  // is unsigned, so there are no negative rows here.
  const struct {
    unsigned long count;
    SKProductPeriodUnit unit;
    std::optional<std::string> text;
  } periods[] = {
      {100'000'000, SKProductPeriodUnit::month, std::nullopt},
      {10'000'000, SKProductPeriodUnit::year, std::nullopt},
      {1'000'000'000, SKProductPeriodUnit::week, std::nullopt},
      {300'000'000, SKProductPeriodUnit::week, "2,100,000,000 days"},
  };
  for (const auto& c : periods) {
    const auto period = SKProductSubscriptionPeriod::make(c.count, c.unit);
    EXPECT_EQ(localizedPeriod(*period, Style::full), c.text)
        << c.count << " x unit " << static_cast<unsigned long>(c.unit);
  }
}

}  // namespace
}  // namespace corvane
