/*
 * Answers time-zone questions through ICU while a zone itself stores only its identifier. Names
 * from callers and from TZ are checked with icuKnows() before a zone is made, so the offset
 * queries can look the name up again on each call without checking it. The current zone is an
 * optional setting behind a mutex, with the system zone as the fallback.
 */
#include "platform/foundation/NSTimeZone.hpp"

#include <unicode/timezone.h>

#include <cstdlib>
#include <memory>
#include <mutex>

namespace platform {

namespace {

constexpr const char* kUTC = "UTC";

std::unique_ptr<icu::TimeZone> icuZone(const std::string& name) {
  return std::unique_ptr<icu::TimeZone>(
      icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name)));
}

// ICU answers an unknown identifier with its "Etc/Unknown" zone rather than an error.
bool icuKnows(const std::string& name) {
  if (name.empty()) return false;
  const auto zone = icuZone(name);
  // The unknown zone's own identifier is therefore refused too.
  return zone && *zone != icu::TimeZone::getUnknown();
}

std::string environmentZoneName() {
  const char* tz = std::getenv("TZ");
  if (tz == nullptr) return kUTC;
  std::string name = tz;
  if (!name.empty() && name.front() == ':') name.erase(0, 1);
  return icuKnows(name) ? name : kUTC;
}

std::mutex& zoneMutex() {
  static std::mutex mutex;
  return mutex;
}

std::optional<NSTimeZone>& zoneSetting() {
  static std::optional<NSTimeZone> zone;
  return zone;
}

// Offsets at `date`: raw (standard) and daylight-saving, in milliseconds.
std::pair<std::int32_t, std::int32_t> offsetsAt(const std::string& name, Date date) {
  std::int32_t raw = 0;
  std::int32_t dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  // ICU counts in milliseconds, and false says that the time given is UTC rather than local wall
  // time.
  icuZone(name)->getOffset(date.timeIntervalSince1970() * 1000.0, false, raw, dst, status);
  if (U_FAILURE(status)) return {0, 0};
  return {raw, dst};
}

}  // namespace

std::optional<NSTimeZone> NSTimeZone::timeZoneWithName(const std::string& name) {
  if (!icuKnows(name)) return std::nullopt;
  return NSTimeZone(name);
}

NSTimeZone NSTimeZone::utc() { return NSTimeZone(kUTC); }

NSTimeZone NSTimeZone::systemTimeZone() {
  // Initialised once, so changes to TZ after the first call have no effect.
  static const NSTimeZone zone(environmentZoneName());
  return zone;
}

NSTimeZone NSTimeZone::currentTimeZone() {
  {
    std::lock_guard lock(zoneMutex());
    // Copied while the lock is held, since another thread may replace the setting straight
    // afterwards.
    if (zoneSetting()) return *zoneSetting();
  }
  return systemTimeZone();
}

void NSTimeZone::setCurrentTimeZone(std::optional<NSTimeZone> zone) {
  std::lock_guard lock(zoneMutex());
  zoneSetting() = std::move(zone);
}

int NSTimeZone::secondsFromGMTForDate(Date date) const {
  const auto [raw, dst] = offsetsAt(name_, date);
  // For Berlin in summer, raw and dst are 3600000 each, which gives 7200 seconds.
  return (raw + dst) / 1000;
}

bool NSTimeZone::isDaylightSavingTimeForDate(Date date) const {
  return offsetsAt(name_, date).second != 0;
}

}  // namespace platform
