/*
 * Checks how lengths of time become localised text, given as date components, as two dates or as
 * plain seconds. Most tests walk a table of settings and expected strings, with helpers that build
 * a days-only formatter or measure a span from a fixed start. Zone and locale are process-wide, so
 * the fixture sets Berlin before each test and restores both afterwards. Tests that choose no
 * locale expect English words from the default one.
 */
#include "platform/foundation/NSDateComponentsFormatter.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/Clock.hpp"

namespace platform {
namespace {

using Style = NSDateComponentsFormatterUnitsStyle;
using Zero = NSDateComponentsFormatterZeroFormattingBehavior;

class NSDateComponentsFormatterTest : public ::testing::Test {
 protected:
  // A fixed zone keeps day counts equal on every machine, because clock changes decide how long a
  // calendar day is.
  void SetUp() override {
    NSTimeZone::setCurrentTimeZone(NSTimeZone::timeZoneWithName("Europe/Berlin"));
  }
  void TearDown() override {
    NSTimeZone::setCurrentTimeZone(std::nullopt);
    NSLocale::setCurrentLocale("");
  }

  // With days as the only allowed unit, larger units in the input have to be converted into days
  // to show up at all.
  static std::shared_ptr<NSDateComponentsFormatter> daysFormatter(Style style) {
    auto formatter = NSDateComponentsFormatter::make();
    formatter->setUnitsStyle(style);
    formatter->setAllowedUnits(NSCalendarUnit::day);
    formatter->setZeroFormattingBehavior(Zero::dropAll);
    return formatter;
  }

  // The fixed start is in mid-November 2023, with no clock change in Berlin in the days that
  // follow. A day within the span is therefore exactly 24 hours.
  static std::optional<std::string> duration(const NSDateComponentsFormatter& formatter,
                                             double seconds) {
    const Date start = Date::dateWithTimeIntervalSince1970(1700000000);
    return formatter.stringFromDate(start, start.dateByAddingTimeInterval(seconds));
  }
};

// Only the day is set and the other fields stay empty. The count may be negative.
NSDateComponents days(long count) {
  NSDateComponents c;
  c.day = count;
  return c;
}

TEST_F(NSDateComponentsFormatterTest, DaysInEveryStyleAndLocale) {
  // Counts of 1 and 3 tell singular from plural, 1000 brings in digit grouping and -3 the sign.
  const struct {
    const char* locale;
    Style style;
    long count;
    std::string text;
  } cases[] = {
      {"en_US", Style::positional, 3, "3d"},
      {"en_US", Style::abbreviated, 3, "3d"},
      {"en_US", Style::short_, 3, "3 days"},
      {"en_US", Style::full, 3, "3 days"},
      {"en_US", Style::full, 1, "1 day"},
      {"en_US", Style::spellOut, 3, "three days"},
      {"en_US", Style::spellOut, 1, "one day"},
      {"en_US", Style::brief, 3, "3 days"},
      {"en_US", Style::full, -3, "-3 days"},
      {"en_US", Style::full, 1000, "1,000 days"},
      {"en_US", Style::spellOut, 1000, "one thousand days"},
      // French puts a no-break space between a number and its unit.
      {"fr_FR", Style::full, 3, "3\u00a0jours"},
      {"fr_FR", Style::full, 1, "1\u00a0jour"},
      {"fr_FR", Style::spellOut, 3, "trois\u00a0jours"},
      {"fr_FR", Style::abbreviated, 3, "3j"},
      {"de_DE", Style::full, 3, "3 Tage"},
      {"de_DE", Style::full, 1, "1 Tag"},
      {"de_DE", Style::spellOut, 1, "ein Tag"},
  };
  for (const auto& c : cases) {
    // The locale is set before the formatter is made, and a new formatter is made for each row, so
    // no row depends on the one before.
    NSLocale::setCurrentLocale(c.locale);
    EXPECT_EQ(daysFormatter(c.style)->stringFromDateComponents(days(c.count)), c.text)
        << c.locale << " style " << static_cast<long>(c.style) << " count " << c.count;
  }
}

TEST_F(NSDateComponentsFormatterTest, SeveralUnitsJoinedByTheLocalesLists) {
  const double span = 26 * 3600 + 65;  // 1 day, 2 hours, 1 minute, 5 seconds
  // The positional form keeps a letter for the day and shows the rest as a clock, with two digits
  // after the first field. In the French rows the minute has an ordinary space while the other
  // units have a no-break one, so these strings must not be evened out.
  const struct {
    const char* locale;
    Style style;
    std::string text;
  } cases[] = {
      {"en_US", Style::positional, "1d 2:01:05"},
      {"en_US", Style::abbreviated, "1d 2h 1m 5s"},
      {"en_US", Style::short_, "1 day, 2 hr, 1 min, 5 sec"},
      {"en_US", Style::full, "1 day, 2 hours, 1 minute, 5 seconds"},
      {"en_US", Style::spellOut, "one day, two hours, one minute, five seconds"},
      {"en_US", Style::brief, "1 day 2 hr 1 min 5 sec"},
      {"fr_FR", Style::full, "1\u00a0jour, 2\u00a0heures, 1 minute et 5\u00a0secondes"},
      {"fr_FR", Style::spellOut,
       "un\u00a0jour, deux\u00a0heures, une minute et cinq\u00a0secondes"},
      {"de_DE", Style::spellOut, "ein Tag, zwei Stunden, eine Minute und fünf Sekunden"},
  };
  for (const auto& c : cases) {
    NSLocale::setCurrentLocale(c.locale);
    // No allowed units are set, so the default has to supply days down to seconds.
    auto formatter = NSDateComponentsFormatter::make();
    formatter->setUnitsStyle(c.style);
    EXPECT_EQ(duration(*formatter, span), c.text) << c.locale << static_cast<long>(c.style);
  }
}

TEST_F(NSDateComponentsFormatterTest, LongerUnitsBecomeDaysFromTheReferenceDate) {
  // The manual clock decides what "now" is, and without a reference date the formatter measures
  // from it.
  ScopedManualClock clock(1707566400);  // 10 February 2024, 12:00 UTC
  const auto formatter = daysFormatter(Style::full);
  NSDateComponents month;
  month.month = 1;
  // One month from 10 February 2024 is 10 March, 29 days later because of the leap day. The year
  // below contains the same leap day and comes to 366.
  EXPECT_EQ(formatter->stringFromDateComponents(month), "29 days");
  NSDateComponents weeks;
  weeks.weekOfMonth = 2;
  EXPECT_EQ(formatter->stringFromDateComponents(weeks), "14 days");
  NSDateComponents year;
  year.year = 1;
  EXPECT_EQ(formatter->stringFromDateComponents(year), "366 days");
  // A year on, the same month has 28 days. The formatter has to ask the clock at each call, not
  // once when it was made.
  clock.clock().advanceTo(1707566400 + 366 * 86400.0);  // 10 February 2025
  EXPECT_EQ(formatter->stringFromDateComponents(month), "28 days");
  // A reference date takes precedence over the clock, which still stands in 2025, so the month has
  // 29 days again.
  formatter->setReferenceDate(Date::dateWithTimeIntervalSince1970(1707566400));
  ASSERT_TRUE(formatter->referenceDate());
  EXPECT_EQ(formatter->referenceDate()->timeIntervalSince1970(), 1707566400);
  EXPECT_EQ(formatter->stringFromDateComponents(month), "29 days");
  NSDateComponents huge;
  // The calendar has no date that far away, so there is no text rather than a wrong count.
  huge.year = 1L << 40;
  EXPECT_EQ(formatter->stringFromDateComponents(huge), std::nullopt);
}

TEST_F(NSDateComponentsFormatterTest, ZeroFormattingBehaviours) {
  // The units style is left alone, so the expected texts also show that full words are the
  // default.
  const auto formatter = NSDateComponentsFormatter::make();
  formatter->setAllowedUnits(NSCalendarUnit::hour | NSCalendarUnit::minute |
                             NSCalendarUnit::second);
  // 7205 seconds are 2 h 0 min 5 s, with the zero in the middle; 300 seconds are 0 h 5 min 0 s,
  // with zeros at both ends. That is why dropMiddle removes nothing from 300. A span of zero still
  // names the smallest unit under dropAll, so the text is not empty.
  const struct {
    Zero behavior;
    double seconds;
    std::string text;
  } cases[] = {
      {Zero::dropAll, 7205, "2 hours, 5 seconds"},
      {Zero::default_, 7205, "2 hours, 5 seconds"},
      {Zero::none, 7205, "2 hours, 0 minutes, 5 seconds"},
      {Zero::dropMiddle, 300, "0 hours, 5 minutes, 0 seconds"},
      {Zero::dropLeading, 300, "5 minutes, 0 seconds"},
      {Zero::dropTrailing, 300, "0 hours, 5 minutes"},
      {Zero::dropAll, 0, "0 seconds"},
      {Zero::none, 0, "0 hours, 0 minutes, 0 seconds"},
  };
  for (const auto& c : cases) {
    // One formatter serves all rows, as each behaviour replaces the one before it.
    formatter->setZeroFormattingBehavior(c.behavior);
    EXPECT_EQ(duration(*formatter, c.seconds), c.text) << static_cast<long>(c.behavior);
  }
}

TEST_F(NSDateComponentsFormatterTest, PositionalClockFace) {
  const auto formatter = NSDateComponentsFormatter::make();
  formatter->setUnitsStyle(Style::positional);
  formatter->setAllowedUnits(NSCalendarUnit::hour | NSCalendarUnit::minute |
                             NSCalendarUnit::second);
  // 3909 is 1 * 3600 + 5 * 60 + 9.
  EXPECT_EQ(duration(*formatter, 3909), "1:05:09");
  // By default a zero hour is left out, and the minutes, now first, have no leading zero.
  EXPECT_EQ(duration(*formatter, 309), "5:09");
  // Padding brings the zero hour back and gives the minutes two digits, but the first field itself
  // stays a single digit.
  formatter->setZeroFormattingBehavior(Zero::pad);
  EXPECT_EQ(formatter->zeroFormattingBehavior(), Zero::pad);
  EXPECT_EQ(duration(*formatter, 3909), "1:05:09");
  EXPECT_EQ(duration(*formatter, 309), "0:05:09");
}

TEST_F(NSDateComponentsFormatterTest, SettingsRefuseWhatCannotBeFormatted) {
  const auto formatter = NSDateComponentsFormatter::make();
  formatter->setAllowedUnits(NSCalendarUnit::day);
  // One unit that cannot be formatted rejects the whole set, so the earlier setting stays: the day
  // is not merged in or picked out.
  formatter->setAllowedUnits(NSCalendarUnit::day | NSCalendarUnit::era);
  EXPECT_EQ(formatter->allowedUnits(), NSCalendarUnit::day);
  // 9 is none of the styles, so the setter ignores it and the default remains.
  formatter->setUnitsStyle(static_cast<Style>(9));
  EXPECT_EQ(formatter->unitsStyle(), Style::full);
  formatter->setAllowedUnits(NSCalendarUnit::day | NSCalendarUnit::hour);
  // The limit keeps the largest units: 26 hours are one day and two hours, and the hours are
  // dropped.
  formatter->setMaximumUnitCount(1);
  EXPECT_EQ(duration(*formatter, 26 * 3600), "1 day");
  formatter->setMaximumUnitCount(-3);  // read as no limit
  EXPECT_EQ(formatter->maximumUnitCount(), 0);
  EXPECT_EQ(duration(*formatter, 26 * 3600), "1 day, 2 hours");
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST_F(NSDateComponentsFormatterTest, TimeIntervalsInPositionalClockFormDropTheFraction) {
  NSLocale::setCurrentLocale("en_US");
  auto formatter = NSDateComponentsFormatter::make();
  formatter->setUnitsStyle(NSDateComponentsFormatterUnitsStyle::positional);
  formatter->setAllowedUnits(NSCalendarUnit::hour | NSCalendarUnit::minute |
                             NSCalendarUnit::second);
  formatter->setZeroFormattingBehavior(NSDateComponentsFormatterZeroFormattingBehavior::pad);
  // Fractions are cut off, not rounded: 3723.99 still reads 1:02:03, where rounding would give
  // 1:02:04. Hours are the largest allowed unit and do not wrap at 24, so 90000 seconds read
  // 25:00:00.
  for (auto [seconds, text] : std::vector<std::pair<double, std::string>>{{3723.4, "1:02:03"},
                                                                          {3723.99, "1:02:03"},
                                                                          {59, "0:00:59"},
                                                                          {0, "0:00:00"},
                                                                          {0.7, "0:00:00"},
                                                                          {90000, "25:00:00"}}) {
    EXPECT_EQ(formatter->stringFromTimeInterval(seconds), text) << seconds;
  }
  // A value that is not a number has no text.
  EXPECT_EQ(formatter->stringFromTimeInterval(std::nan("")), std::nullopt);
}

}  // namespace
}  // namespace platform
