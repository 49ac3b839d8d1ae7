/*
 * Backs assertMainThread with the thread test and the report that ends the process.
 */
#include "platform/foundation/MainThread.hpp"

#include <cstdio>
#include <cstdlib>

#include "platform/foundation/RunLoop.hpp"

namespace platform::detail {

bool isMainThread() { return RunLoop::isMainThread(); }

void mainThreadViolation(const char* call) {
  std::fprintf(stderr, "Main thread only: %s was called from another thread\n", call);
  // abort need not flush open streams, so the message goes out first.
  std::fflush(stderr);
  std::abort();
}

}  // namespace platform::detail
