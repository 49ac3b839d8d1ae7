#pragma once

#include <source_location>

namespace platform {

// The check behind "Main thread only.": an entry point of a main-thread-only type starts with
//
//   assertMainThread();
//
// In a debug build (NDEBUG not defined, as in the test build) a call from any other thread than
// the main thread (RunLoop::isMainThread()) prints "Main thread only: <the call> was called from
// another thread" to standard error and aborts, so the misuse shows where it happens instead of
// as a data race later. In an optimised build the check compiles to nothing.
inline void assertMainThread(std::source_location call = std::source_location::current());

namespace detail {
bool isMainThread();
[[noreturn]] void mainThreadViolation(const char* call);
}  // namespace detail

inline void assertMainThread([[maybe_unused]] std::source_location call) {
#ifndef NDEBUG
  if (!detail::isMainThread()) detail::mainThreadViolation(call.function_name());
#endif
}

}  // namespace platform
