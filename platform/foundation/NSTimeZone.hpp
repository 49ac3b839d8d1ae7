#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Date.hpp"

namespace platform {

// A geopolitical time zone, named by its ICU (IANA) identifier ("Europe/Berlin", "UTC"). A small
// immutable value; the rules come from ICU's time-zone data.
//
// The current time zone is a process-wide setting that hosts and tests choose. Until one is set it
// is the system time zone: the zone named by the TZ environment variable (a leading ':' is allowed)
// when ICU knows that name, otherwise UTC. /etc/localtime is not consulted, so a process without TZ
// runs in UTC wherever it runs.
class NSTimeZone {
 public:
  // The zone with this identifier; absent when ICU does not know it.
  static std::optional<NSTimeZone> timeZoneWithName(const std::string& name);
  // Coordinated Universal Time ("UTC").
  static NSTimeZone utc();
  // The zone given by the environment (TZ, or UTC), read when first needed.
  static NSTimeZone systemTimeZone();
  // The current time zone of the process (the setting, or the system time zone).
  static NSTimeZone currentTimeZone();
  // Sets the current time zone; absent restores the system time zone. Safe from any thread.
  static void setCurrentTimeZone(std::optional<NSTimeZone> zone);

  // The identifier it was made with ("UTC" for the system default without TZ).
  const std::string& name() const { return name_; }
  // The offset from UTC in seconds at `date`, daylight-saving time included.
  int secondsFromGMTForDate(Date date) const;
  // Whether daylight-saving time is in effect at `date`.
  bool isDaylightSavingTimeForDate(Date date) const;

  friend bool operator==(const NSTimeZone&, const NSTimeZone&) = default;

 private:
  explicit NSTimeZone(std::string name) : name_(std::move(name)) {}
  std::string name_;
};

}  // namespace platform
