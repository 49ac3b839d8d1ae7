/*
 * Turns the installed clock's 1970-based reading into a Date.
 */
#include "platform/foundation/Date.hpp"

#include "platform/foundation/Clock.hpp"

namespace platform {

// A reading of 1700000000 is kept as 721692800.
Date Date::now() { return dateWithTimeIntervalSince1970(Clock::current()->now()); }

}  // namespace platform
