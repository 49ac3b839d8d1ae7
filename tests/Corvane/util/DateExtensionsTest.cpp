#include "Corvane/util/DateExtensions.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/NSCalendar.hpp"
#include "platform/foundation/NSDateComponents.hpp"
#include "platform/foundation/NSLocale.hpp"

namespace corvane {
namespace {

using platform::Date;
using platform::NSTimeZone;

class DateExtensionsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    NSTimeZone::setCurrentTimeZone(std::nullopt);
    platform::NSLocale::setCurrentLocale("en_US");
  }
  static void useZone(const char* name) {
    NSTimeZone::setCurrentTimeZone(NSTimeZone::timeZoneWithName(name));
  }
};

// A wall-clock time in the current time zone.
Date local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  platform::NSDateComponents c;
  c.year = year;
  c.month = month;
  c.day = day;
  c.hour = hour;
  c.minute = minute;
  c.second = second;
  return *platform::NSCalendar::currentCalendar().dateFromComponents(c);
}

TEST_F(DateExtensionsTest, BoundariesInEachZone) {
  for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York", "Asia/Kolkata"}) {
    useZone(zone);
    const Date date = local(2024, 3, 15, 14, 30);
    EXPECT_EQ(startOfDay(date), local(2024, 3, 15)) << zone;
    EXPECT_EQ(endOfDay(date), local(2024, 3, 15, 23, 59, 59)) << zone;
    EXPECT_EQ(startOfMonth(date), local(2024, 3, 1)) << zone;
    EXPECT_EQ(endOfMonth(date), local(2024, 3, 31, 23, 59, 59)) << zone;
    EXPECT_EQ(endOfMonth(local(2024, 2, 10)), local(2024, 2, 29, 23, 59, 59)) << zone;
    EXPECT_EQ(endOfMonth(local(2023, 2, 10)), local(2023, 2, 28, 23, 59, 59)) << zone;
    EXPECT_EQ(endOfMonth(local(2023, 12, 31, 23, 59, 59)), local(2023, 12, 31, 23, 59, 59)) << zone;
  }
}

TEST_F(DateExtensionsTest, DaysOfAClockChangeKeepTheirTrueLength) {
  const struct {
    const char* zone;
    int year, month, day;
    double length;
  } changes[] = {
      {"Europe/Berlin", 2024, 3, 31, 23 * 3600},
      {"Europe/Berlin", 2024, 10, 27, 25 * 3600},
      {"America/New_York", 2024, 3, 10, 23 * 3600},
      {"America/New_York", 2024, 11, 3, 25 * 3600},
  };
  for (const auto& c : changes) {
    useZone(c.zone);
    const Date noon = local(c.year, c.month, c.day, 12);
    const Date start = startOfDay(noon);
    EXPECT_EQ(start, local(c.year, c.month, c.day)) << c.zone << " " << c.month;
    EXPECT_EQ(endOfDay(noon).timeIntervalSinceDate(start), c.length - 1)
        << c.zone << " " << c.month;
    EXPECT_EQ(endOfDay(noon), local(c.year, c.month, c.day, 23, 59, 59)) << c.zone;
  }
  // The month holding the change: March in Berlin has one hour less than 31 days.
  useZone("Europe/Berlin");
  const Date march = local(2024, 3, 20);
  EXPECT_EQ(endOfMonth(march).timeIntervalSinceDate(startOfMonth(march)), 31 * 86400 - 3600 - 1);
}

TEST_F(DateExtensionsTest, ASkippedMidnightStartsTheDayAtTheChange) {
  // São Paulo moved its clocks from 00:00 to 01:00 on 4 November 2018.
  useZone("America/Sao_Paulo");
  const Date noon = local(2018, 11, 4, 12);
  EXPECT_EQ(startOfDay(noon), local(2018, 11, 4, 1));
  EXPECT_EQ(startOfDay(noon).timeIntervalSince1970(), 1541300400);  // 03:00 UTC
  EXPECT_EQ(endOfDay(noon), local(2018, 11, 4, 23, 59, 59));
  // The day before the change ends one second before the late start, not an hour after it.
  EXPECT_EQ(endOfDay(local(2018, 11, 3, 12)), startOfDay(noon).dateByAddingTimeInterval(-1));
}

TEST_F(DateExtensionsTest, AMonthStartingAtASkippedMidnightEndsOnItsLastDay) {
  // Asunción moved its clocks from 00:00 to 01:00 on 1 October 2017.
  useZone("America/Asuncion");
  const Date october = local(2017, 10, 15);
  EXPECT_EQ(startOfMonth(october), local(2017, 10, 1, 1));
  EXPECT_EQ(endOfMonth(october), local(2017, 10, 31, 23, 59, 59));
  EXPECT_EQ(endOfMonth(local(2017, 9, 15)), startOfMonth(october).dateByAddingTimeInterval(-1));
}

Date at(double secondsSince1970) { return Date::dateWithTimeIntervalSince1970(secondsSince1970); }

TEST_F(DateExtensionsTest, ARepeatedMidnightStartsTheDayAtItsFirstOccurrence) {
  // Clocks went back from 01:00 to 00:00: at 05:00Z in Havana on 3 November 2013 and 1 November
  // 2015, at 22:00Z in Amman on 30 October 2014. The days start at the first 00:00.
  const struct {
    const char* zone;
    double change;  // the instant the clocks went back
  } changes[] = {
      {"America/Havana", 1383454800},
      {"America/Havana", 1446354000},
      {"Asia/Amman", 1414706400},
  };
  for (const auto& c : changes) {
    useZone(c.zone);
    SCOPED_TRACE(testing::Message() << c.zone << " " << c.change);
    const Date firstMidnight = at(c.change - 3600);
    for (const double offset : {-3600.0, -1.0, 0.0, 1800.0, 7200.0}) {
      EXPECT_EQ(startOfDay(at(c.change + offset)), firstMidnight) << offset;
    }
    EXPECT_EQ(endOfDay(at(c.change - 7200)), firstMidnight.dateByAddingTimeInterval(-1));
    EXPECT_EQ(endOfDay(at(c.change)).timeIntervalSinceDate(firstMidnight), 25 * 3600 - 1);
  }
  // 1 November 2015 in Havana had such a midnight: the month starts at the first one.
  useZone("America/Havana");
  const Date novemberStart = at(1446354000 - 3600);
  for (const double seconds : {1446354000.0 - 1800, 1446354000.0 + 1800, 1447600000.0}) {
    EXPECT_EQ(startOfMonth(at(seconds)), novemberStart) << seconds;
  }
  EXPECT_EQ(endOfMonth(at(1445000000)), novemberStart.dateByAddingTimeInterval(-1));
}

TEST_F(DateExtensionsTest, ADateSteppingBackStaysInsideItsBoundaries) {
  // St. John's went back at 00:01 (02:31Z) on 7 November 2010 and 1 November 2009, to 23:01 of
  // the day before: its 00:00 happened once before the change and again an hour later.
  useZone("America/St_Johns");
  for (const double change : {1289097060.0, 1257042660.0}) {
    for (double seconds = change - 120; seconds < change + 3600 + 120; seconds += 30) {
      const Date instant = at(seconds);
      SCOPED_TRACE(testing::Message() << change << " + " << seconds - change);
      EXPECT_LE(startOfDay(instant), instant);
      EXPECT_GE(endOfDay(instant), instant);
      EXPECT_LE(startOfMonth(instant), instant);
      EXPECT_GE(endOfMonth(instant), instant);
    }
    // Half an hour after the change it is 23:31 of the day before again; that day now ends when
    // 00:00 comes round the second time.
    EXPECT_EQ(endOfDay(at(change + 1800)), at(change + 3540 - 1));
    EXPECT_EQ(startOfDay(at(change + 1800)), at(change - 60 - 86400));
  }
  // The change of 2009 fell on the first of November: October ends with the hour given back.
  EXPECT_EQ(endOfMonth(at(1257042660 + 1800)), at(1257042660 + 3540 - 1));
}

TEST_F(DateExtensionsTest, AMonthStartKeepsTheEraOfANonGregorianCalendar) {
  // Reiwa began on 1 May 2019: 15 April 2019 is in Heisei 31, whose April starts on 1 April 2019.
  platform::NSLocale::setCurrentLocale("ja_JP@calendar=japanese");
  useZone("Asia/Tokyo");
  const Date april15 = at(1555286400);  // 15 April 2019 09:00 in Tokyo
  const Date april1 = at(1554044400);   // 1 April 2019 00:00 in Tokyo
  EXPECT_EQ(startOfMonth(april15), april1);
  EXPECT_EQ(endOfMonth(april15), at(1556636400 - 1));  // 30 April 23:59:59
  const Date may15 = at(1557878400);                   // 15 May 2019, Reiwa 1
  EXPECT_EQ(startOfMonth(may15), at(1556636400));
}

TEST_F(DateExtensionsTest, ResultsFollowAChangeOfZoneBetweenCalls) {
  const Date instant = Date::dateWithTimeIntervalSince1970(1710513000);  // 15 March 2024 14:30 UTC
  useZone("UTC");
  const Date utcStart = startOfDay(instant);
  useZone("Asia/Tokyo");
  EXPECT_EQ(utcStart.timeIntervalSinceDate(startOfDay(instant)), 9 * 3600);
}

TEST_F(DateExtensionsTest, DatesThatAreNoInstantComeBackUnchanged) {
  useZone("Europe/Berlin");
  for (const double seconds : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    const Date date = Date::dateWithTimeIntervalSince1970(seconds);
    for (Date (*boundary)(Date) : {startOfDay, endOfDay, startOfMonth, endOfMonth}) {
      const double result = boundary(date).timeIntervalSince1970();
      EXPECT_TRUE(result == seconds || (std::isnan(result) && std::isnan(seconds))) << result;
    }
  }
}

}  // namespace
}  // namespace corvane
