/*
 * Checks time zones and calendar arithmetic by comparing results with fixed instants in UTC. The
 * helper utc() builds those instants with its own calendar, so expected values do not shift with
 * the zone a test makes current. Zone and locale are process-wide settings that currentCalendar()
 * follows, so tests set them first and then take a calendar. Both suites share one fixture that
 * undoes these settings. Results that cannot be represented are expected as an empty optional,
 * which many cases near the ends of the calendar's range rely on.
 */
#include "platform/foundation/NSCalendar.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/NSDateComponents.hpp"

namespace platform {
namespace {

// Sets the current time zone and locale for one test and restores the defaults after.
class CalendarSettings : public ::testing::Test {
 protected:
  // gtest calls this even after a failed ASSERT in the test body. An empty zone selects the
  // system's zone again, whatever that is on the machine.
  void TearDown() override {
    NSTimeZone::setCurrentTimeZone(std::nullopt);
    NSLocale::setCurrentLocale("");
  }
  // ASSERT_TRUE returns only from the function it stands in, which must therefore return void.
  // After an unknown name the calling test goes on in the zone it had before.
  static void useZone(const std::string& name) {
    const auto zone = NSTimeZone::timeZoneWithName(name);
    ASSERT_TRUE(zone) << name;
    NSTimeZone::setCurrentTimeZone(zone);
  }
};

Date utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  NSCalendar gregorian = *NSCalendar::calendarWithIdentifier("gregorian");
  // Fixing the zone here makes the result independent of any earlier useZone call.
  gregorian.setTimeZone(NSTimeZone::utc());
  NSDateComponents c;
  c.year = year;
  c.month = month;
  c.day = day;
  c.hour = hour;
  c.minute = minute;
  c.second = second;
  // The result is dereferenced unchecked, so the arguments must name a date within the calendar's
  // range.
  return *gregorian.dateFromComponents(c);
}

using NSTimeZoneTest = CalendarSettings;

TEST_F(NSTimeZoneTest, KnowsIcuZonesAndTheirDaylightSavingTime) {
  EXPECT_EQ(NSTimeZone::timeZoneWithName("Not/AZone"), std::nullopt);
  EXPECT_EQ(NSTimeZone::timeZoneWithName(""), std::nullopt);
  const auto berlin = *NSTimeZone::timeZoneWithName("Europe/Berlin");
  // Berlin is one hour ahead of UTC in January and two in July, hence 3600 and 7200 seconds.
  EXPECT_EQ(berlin.secondsFromGMTForDate(utc(2024, 1, 15)), 3600);
  EXPECT_EQ(berlin.secondsFromGMTForDate(utc(2024, 7, 15)), 7200);
  EXPECT_FALSE(berlin.isDaylightSavingTimeForDate(utc(2024, 1, 15)));
  EXPECT_TRUE(berlin.isDaylightSavingTimeForDate(utc(2024, 7, 15)));
  EXPECT_EQ(NSTimeZone::utc().secondsFromGMTForDate(utc(2024, 7, 15)), 0);
}

TEST_F(NSTimeZoneTest, CurrentZoneIsASettingThatCanBeReset) {
  // The machine's zone cannot be known in advance, so it is read once and serves as the expected
  // value before and after the change.
  const NSTimeZone system = NSTimeZone::systemTimeZone();
  EXPECT_EQ(NSTimeZone::currentTimeZone(), system);
  useZone("America/New_York");
  EXPECT_EQ(NSTimeZone::currentTimeZone().name(), "America/New_York");
  EXPECT_EQ(NSCalendar::currentCalendar().timeZone().name(), "America/New_York");
  NSTimeZone::setCurrentTimeZone(std::nullopt);
  EXPECT_EQ(NSTimeZone::currentTimeZone(), system);
}

using NSCalendarTest = CalendarSettings;

TEST_F(NSCalendarTest, StartOfDayOnDaylightSavingChanges) {
  // Dates and starts are UTC instants. Berlin's 31 March 2024 starts at 23:00 UTC the evening
  // before, at UTC+1; the next day starts at 22:00 UTC, at UTC+2, which leaves 23 hours between
  // them.
  const struct {
    const char* zone;
    Date date;
    Date start;
    double dayLength;  // seconds until the next day's start
  } cases[] = {
      {"UTC", utc(2024, 3, 15, 14, 30), utc(2024, 3, 15), 86400},
      {"Europe/Berlin", utc(2024, 3, 31, 12), utc(2024, 3, 30, 23), 23 * 3600},
      {"Europe/Berlin", utc(2024, 10, 27, 12), utc(2024, 10, 26, 22), 25 * 3600},
      {"America/New_York", utc(2024, 3, 10, 20), utc(2024, 3, 10, 5), 23 * 3600},
      {"America/New_York", utc(2024, 11, 3, 20), utc(2024, 11, 3, 4), 25 * 3600},
      // Midnight did not exist that day: the day began at 01:00 local time, the change itself.
      {"America/Sao_Paulo", utc(2018, 11, 4, 15), utc(2018, 11, 4, 3), 23 * 3600},
  };
  for (const auto& c : cases) {
    useZone(c.zone);
    const NSCalendar calendar = NSCalendar::currentCalendar();
    const Date start = calendar.startOfDayForDate(c.date);
    EXPECT_EQ(start, c.start) << c.zone;
    // A calendar day is added, not 86400 seconds, which on a 25-hour day would land at 23:00 of
    // the same day. The second startOfDayForDate matters for Sao Paulo: its day starts at 01:00,
    // so a day later is 01:00 too and must be taken back to midnight.
    const Date next =
        calendar.startOfDayForDate(*calendar.dateByAddingUnit(NSCalendarUnit::day, 1, start));
    EXPECT_EQ(next.timeIntervalSinceDate(start), c.dayLength) << c.zone;
  }
}

TEST_F(NSCalendarTest, ComponentsOfADateInTheCalendarsZone) {
  useZone("Europe/Berlin");
  const NSCalendar calendar = NSCalendar::currentCalendar();
  // A quarter of a second is exact in binary floating point, so the nanoseconds can be compared
  // for equality.
  const Date date = utc(2024, 3, 15, 13, 30, 15).dateByAddingTimeInterval(0.25);
  const auto all = NSCalendarUnit::year | NSCalendarUnit::month | NSCalendarUnit::day |
                   NSCalendarUnit::hour | NSCalendarUnit::minute | NSCalendarUnit::second |
                   NSCalendarUnit::weekday | NSCalendarUnit::quarter | NSCalendarUnit::nanosecond |
                   NSCalendarUnit::timeZone;
  const NSDateComponents c = calendar.components(all, date);
  EXPECT_EQ(c.year, 2024);
  EXPECT_EQ(c.month, 3);
  EXPECT_EQ(c.day, 15);
  EXPECT_EQ(c.hour, 14);  // 13:30 UTC is 14:30 in Berlin's winter time
  EXPECT_EQ(c.minute, 30);
  EXPECT_EQ(c.second, 15);
  EXPECT_EQ(c.weekday, 6);  // a Friday; Sunday is 1
  EXPECT_EQ(c.quarter, 1);
  EXPECT_EQ(c.nanosecond, 250000000);
  EXPECT_EQ(c.timeZone, calendar.timeZone());
  // The era was not requested, and units that are not requested stay empty.
  EXPECT_EQ(c.era, std::nullopt);
  EXPECT_EQ(calendar.component(NSCalendarUnit::month, date), 3);
  // A single number can answer for one unit only, so a combination of units has no result.
  EXPECT_EQ(calendar.component(NSCalendarUnit::month | NSCalendarUnit::day, date), std::nullopt);
}

TEST_F(NSCalendarTest, DateFromComponentsFillsLowestValuesAndCarries) {
  useZone("America/New_York");
  const NSCalendar calendar = NSCalendar::currentCalendar();
  NSDateComponents monthOnly;
  monthOnly.year = 2024;
  monthOnly.month = 3;
  // The missing day and time are read as the first of the month at midnight. New York is still on
  // winter time on 1 March, five hours behind UTC.
  EXPECT_EQ(calendar.dateFromComponents(monthOnly), utc(2024, 3, 1, 5));
  // Month 13 of 2024 carries into January 2025.
  monthOnly.month = 13;
  EXPECT_EQ(calendar.dateFromComponents(monthOnly), utc(2025, 1, 1, 5));
  // A zone set in the components takes precedence over the calendar's own, so midnight is now
  // midnight in UTC.
  monthOnly.timeZone = NSTimeZone::utc();
  EXPECT_EQ(calendar.dateFromComponents(monthOnly), utc(2025, 1, 1));
  // The low 32 bits of this value are all zero. Narrowing it unchecked to ICU's 32-bit fields
  // would turn the year into 0 and give a plausible but wrong date.
  monthOnly.year = 1L << 40;
  EXPECT_EQ(calendar.dateFromComponents(monthOnly), std::nullopt);
  // Values that would carry past the calendar's range give no date rather than an overflowed one.
  NSDateComponents huge;
  for (const auto& [unit, value] : {std::pair{NSCalendarUnit::year, 5'900'000L},
                                    {NSCalendarUnit::year, 10'000'000L},
                                    {NSCalendarUnit::year, 100'000'000L},
                                    {NSCalendarUnit::month, 100'000'000L},
                                    {NSCalendarUnit::day, 2'147'483'647L}}) {
    NSDateComponents c;
    // Each value stands alone in otherwise empty components, so one unit at a time is pushed out
    // of range.
    c.setValue(value, unit);
    EXPECT_EQ(calendar.dateFromComponents(c), std::nullopt)
        << static_cast<unsigned long>(unit) << " " << value;
  }
  // The range ends about 5.83 million years after the epoch, so this year still fits where
  // 5,900,000 above does not. Reading the fields back shows that the date is right and not merely
  // present.
  huge.year = 5'800'000;
  huge.month = 6;
  const auto far = calendar.dateFromComponents(huge);
  ASSERT_TRUE(far);
  EXPECT_EQ(calendar.component(NSCalendarUnit::year, *far), 5'800'000);
  EXPECT_EQ(calendar.component(NSCalendarUnit::month, *far), 6);
}

// Days and months are added on the local calendar, not as fixed lengths of time. In the wrapping
// case, 13 months from January is one full turn and one month more: February 2024, where carrying
// would give February 2025.
TEST_F(NSCalendarTest, AddingComponents) {
  useZone("Europe/Berlin");
  const NSCalendar calendar = NSCalendar::currentCalendar();
  // Midnight on 31 March in Berlin is 23:00 UTC the day before. One calendar day later is 22:00
  // UTC, since summer time has begun, and a second less is 21:59:59. Counting the day as 86400
  // seconds would end an hour later.
  NSDateComponents dayLessASecond;
  dayLessASecond.day = 1;
  dayLessASecond.second = -1;
  // The day of the spring change has 23 hours; the result is still the day's last second.
  EXPECT_EQ(calendar.dateByAddingComponents(dayLessASecond, utc(2024, 3, 30, 23)),
            utc(2024, 3, 31, 21, 59, 59));
  // A month from 31 January stops at the end of February.
  EXPECT_EQ(calendar.dateByAddingUnit(NSCalendarUnit::month, 1, utc(2024, 1, 31, 11)),
            utc(2024, 2, 29, 11));
  // Wrapping rolls the month within its year.
  EXPECT_EQ(calendar.dateByAddingUnit(NSCalendarUnit::month, 13, utc(2024, 1, 10, 11),
                                      NSCalendarOptions::wrapComponents),
            utc(2024, 2, 10, 11));
  // Cut down to 32 bits this count would be 0 and return the start date unchanged, so it has to be
  // refused before it is narrowed.
  EXPECT_EQ(calendar.dateByAddingUnit(NSCalendarUnit::day, 1L << 40, utc(2024, 1, 1)),
            std::nullopt);
  // The calendar unit names no length of time, so there is nothing to add.
  EXPECT_EQ(calendar.dateByAddingUnit(NSCalendarUnit::calendar, 1, utc(2024, 1, 1)), std::nullopt);
}

TEST_F(NSCalendarTest, AddingBeyondTheCalendarsRangeIsAbsent) {
  NSCalendar calendar = *NSCalendar::calendarWithIdentifier("gregorian");
  calendar.setTimeZone(NSTimeZone::utc());
  const Date start = utc(2024, 2, 10, 12);
  // Ten days before the last instant ICU's calendars hold.
  const Date nearEnd = Date::dateWithTimeIntervalSince1970(183882168000000.0);
  // The large counts that fit can be checked by hand: 2,000,000,000 days of 86400 seconds are
  // 1.728e14 seconds, and 300,000,000 weeks of 604800 seconds are 1.8144e14. Both stay inside the
  // limit of about 1.8388e14, while 1,000,000,000 weeks, at 6.048e14, do not.
  const struct {
    NSCalendarUnit unit;
    long value;
    Date from;
    std::optional<Date> expected;
  } cases[] = {
      {NSCalendarUnit::month, 100'000'000, start, std::nullopt},
      {NSCalendarUnit::month, -100'000'000, start, std::nullopt},
      {NSCalendarUnit::year, 10'000'000, start, std::nullopt},
      {NSCalendarUnit::year, 5'900'000, start, std::nullopt},
      {NSCalendarUnit::weekOfMonth, 1'000'000'000, start, std::nullopt},
      {NSCalendarUnit::day, 30, nearEnd, std::nullopt},
      {NSCalendarUnit::day, 1, nearEnd, nearEnd.dateByAddingTimeInterval(86400)},
      {NSCalendarUnit::day, 2'000'000'000, start, start.dateByAddingTimeInterval(1.728e14)},
      {NSCalendarUnit::weekOfMonth, -300'000'000, start,
       start.dateByAddingTimeInterval(-1.8144e14)},
  };
  for (const auto& c : cases) {
    // Optionals are compared as a whole, so a date where none is expected fails just as a wrong
    // date does.
    EXPECT_EQ(calendar.dateByAddingUnit(c.unit, c.value, c.from), c.expected)
        << static_cast<unsigned long>(c.unit) << " x" << c.value;
  }
  // Near the ends of the range, years and months still land on the right day.
  NSDateComponents far;
  // From 10 February 2024 the year becomes 2024 + 5,800,000 = 5,802,024, and one month less gives
  // January; the day stays 10.
  far.year = 5'800'000;
  far.month = -1;
  const auto farDate = calendar.dateByAddingComponents(far, start);
  ASSERT_TRUE(farDate);
  const auto fields = calendar.components(
      NSCalendarUnit::year | NSCalendarUnit::month | NSCalendarUnit::day, *farDate);
  EXPECT_EQ(fields.year, 5'802'024);
  EXPECT_EQ(fields.month, 1);
  EXPECT_EQ(fields.day, 10);
}

TEST_F(NSCalendarTest, DatesAndDifferencesBeyondIcusCountsAreAbsentNotWrong) {
  NSCalendar calendar = *NSCalendar::calendarWithIdentifier("gregorian");
  calendar.setTimeZone(NSTimeZone::utc());
  const Date start = utc(2024, 2, 10, 12);
  // This instant lies far beyond the range's end, at about 1.84e14 seconds, so neither its fields
  // nor a distance to it can be given.
  const Date pastTheEnd = Date::dateWithTimeIntervalSince1970(1e16);
  EXPECT_EQ(calendar.component(NSCalendarUnit::year, pastTheEnd), std::nullopt);
  EXPECT_EQ(calendar.components(NSCalendarUnit::day, start, pastTheEnd).day, std::nullopt);
  // Fixed-length units are counted exactly beyond 32 bits.
  EXPECT_EQ(calendar.components(NSCalendarUnit::second, start, start.dateByAddingTimeInterval(1e10))
                .second,
            10'000'000'000L);
  // Day counts up to 32 bits are exact, also where far-off dates keep a zone's local mean time.
  for (const auto& [zone, days] : {std::pair{"UTC", 2'000'000'000L},
                                   {"America/New_York", 2'000'000'000L},
                                   {"America/New_York", -2'000'000'000L}}) {
    // The zone is changed on a copy, so each case starts from the same UTC calendar.
    NSCalendar zoned = calendar;
    zoned.setTimeZone(*NSTimeZone::timeZoneWithName(zone));
    // The count goes out and back: the days are added first, then counted between the two dates,
    // and must come out the same.
    const auto end = zoned.dateByAddingUnit(NSCalendarUnit::day, days, start);
    ASSERT_TRUE(end) << zone << " " << days;
    EXPECT_EQ(zoned.components(NSCalendarUnit::day, start, *end).day, days) << zone;
    // Integer division drops the remainder towards zero, as a count of whole weeks does:
    // 2,000,000,000 / 7 is 285,714,285, and the negative case mirrors it.
    EXPECT_EQ(zoned.components(NSCalendarUnit::weekOfMonth, start, *end).weekOfMonth, days / 7)
        << zone;
  }
  // ICU cannot count five million years; the year and the units after it stay absent.
  const auto farYears =
      calendar.components(NSCalendarUnit::year | NSCalendarUnit::day, start,
                          *calendar.dateByAddingUnit(NSCalendarUnit::year, 5'000'000, start));
  EXPECT_EQ(farYears.year, std::nullopt);
  EXPECT_EQ(farYears.day, std::nullopt);
}

TEST_F(NSCalendarTest, DifferenceBetweenDatesLargestUnitFirst) {
  useZone("Europe/Berlin");
  const NSCalendar calendar = NSCalendar::currentCalendar();
  const auto days =
      calendar.components(NSCalendarUnit::day, utc(2024, 2, 10, 12), utc(2024, 3, 10, 12));
  // 2024 is a leap year: 19 days remain in February after the 10th, and 10 more lead to 10 March.
  EXPECT_EQ(days.day, 29);
  // 12:00 winter time to 16:00 summer time: two months, then four hours.
  const auto mixed =
      calendar.components(NSCalendarUnit::month | NSCalendarUnit::day | NSCalendarUnit::hour,
                          utc(2024, 1, 31, 11), utc(2024, 3, 31, 14));
  // Both months are counted from the start date and reach 31 March at 12:00, which leaves no days
  // and four hours. Going month by month would stop at 29 February, continue to 29 March and leave
  // two days over.
  EXPECT_EQ(mixed.month, 2);
  EXPECT_EQ(mixed.day, 0);
  EXPECT_EQ(mixed.hour, 4);
  const auto backwards =
      calendar.components(NSCalendarUnit::day, utc(2024, 3, 10), utc(2024, 3, 7));
  // An end before the start gives a negative count, not an absolute distance.
  EXPECT_EQ(backwards.day, -3);
}

TEST_F(NSCalendarTest, RangeOfUnits) {
  // No zone is set here, so the system's applies. Midnight UTC on 10 February is the 9th or the
  // 10th everywhere, so month and year are the same on any machine.
  const NSCalendar calendar = NSCalendar::currentCalendar();
  using Range = NSCalendar::Range;
  EXPECT_EQ(calendar.rangeOfUnit(NSCalendarUnit::day, NSCalendarUnit::month, utc(2024, 2, 10)),
            (Range{1, 29}));
  EXPECT_EQ(calendar.rangeOfUnit(NSCalendarUnit::day, NSCalendarUnit::month, utc(2023, 2, 10)),
            (Range{1, 28}));
  EXPECT_EQ(calendar.rangeOfUnit(NSCalendarUnit::day, NSCalendarUnit::year, utc(2024, 2, 10)),
            (Range{1, 366}));
  EXPECT_EQ(calendar.rangeOfUnit(NSCalendarUnit::month, NSCalendarUnit::year, utc(2024, 2, 10)),
            (Range{1, 12}));
  // The first unit must be smaller than the second: years cannot be counted within a day.
  EXPECT_EQ(calendar.rangeOfUnit(NSCalendarUnit::year, NSCalendarUnit::day, utc(2024, 2, 10)),
            std::nullopt);
}

TEST_F(NSCalendarTest, IdentifierFollowsTheLocale) {
  EXPECT_EQ(NSCalendar::currentCalendar().calendarIdentifier(), "gregorian");
  NSLocale::setCurrentLocale("th_TH");
  EXPECT_EQ(NSCalendar::currentCalendar().calendarIdentifier(), "buddhist");
  // The Buddhist calendar counts 543 years more: 2024 + 543 = 2567.
  EXPECT_EQ(NSCalendar::currentCalendar().component(NSCalendarUnit::year, utc(2024, 6, 1)), 2567);
  EXPECT_TRUE(NSCalendar::calendarWithIdentifier("iso8601"));
  EXPECT_EQ(NSCalendar::calendarWithIdentifier("nonsense"), std::nullopt);
}

}  // namespace
}  // namespace platform
