#pragma once

#include <memory>

namespace platform {
class URLSession;
}  // namespace platform

namespace corvane {

// The URL session of the library's requests to the services of ServiceHosts (the App Store
// identifier lookup and the reviews). It shares the shared session's threads, so its completions
// run on the same callback thread, and it bounds every request as a whole: a server that keeps a
// request alive with a byte now and then fails it with a time-out after kResourceTimeout seconds
// instead of holding it for ever. Made on first use, never destroyed; any thread.
class ServiceSession {
 public:
  static constexpr double kResourceTimeout = 120;

  ServiceSession() = delete;

  static std::shared_ptr<platform::URLSession> session();
};

}  // namespace corvane
