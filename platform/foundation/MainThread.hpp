#pragma once

#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace platform {

// The check behind "Main thread only.": an entry point of a main-thread-only type starts with
//
//   assertMainThread();
//
// In a debug build (NDEBUG not defined, as in the test build) a call from any other thread than
// the main thread (RunLoop::isMainThread()) prints "Main thread only: <the call> was called from
// another thread" to standard error and aborts, so the misuse shows where it happens instead of
// as a data race later. In an optimised build the check compiles to nothing.
namespace detail {
bool isMainThread();
[[noreturn]] void mainThreadViolation(const char* call);
}  // namespace detail

#if defined(__cpp_lib_source_location)
inline void assertMainThread(std::source_location call = std::source_location::current()) {
#ifndef NDEBUG
  if (!detail::isMainThread()) detail::mainThreadViolation(call.function_name());
#else
  (void)call;
#endif
}
#else
// Compilers without std::source_location (clang 14 with this standard library, which builds the
// fuzzers) name the call by its unqualified function name.
inline void assertMainThread(const char* call = __builtin_FUNCTION()) {
#ifndef NDEBUG
  if (!detail::isMainThread()) detail::mainThreadViolation(call);
#else
  (void)call;
#endif
}
#endif

}  // namespace platform
