#include "Corvane/util/DateExtensions.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/NSCalendar.hpp"
#include "platform/foundation/NSDateComponents.hpp"

namespace corvane {
namespace {

using platform::Date;
using platform::NSTimeZone;

class DateExtensionsTest : public ::testing::Test {
 protected:
  void TearDown() override { NSTimeZone::setCurrentTimeZone(std::nullopt); }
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
