/*
 * Asks the installed clock for the time on each call.
 */
#include "platform/foundation/Date.hpp"

#include "platform/foundation/Clock.hpp"

namespace platform {

Date Date::now() { return Date(Clock::current()->now()); }

}  // namespace platform
