#pragma once

namespace platform {

// The settings a URLSession is made with. A value: a session keeps its own copy, so changing a
// configuration afterwards changes no session.
class URLSessionConfiguration {
 public:
  // Seven days, as on the platform.
  static constexpr double kDefaultTimeoutIntervalForResource = 7 * 24 * 60 * 60.0;

  // The settings of the shared session.
  static URLSessionConfiguration defaultSessionConfiguration() { return {}; }

  // The longest a whole request may take, from the start of its transfer (right after resume())
  // to its last byte, on the clock's monotonic reading; past it the task fails with
  // NSURLErrorTimedOut, however steadily the answer is still arriving. It bounds what the request's
  // idle time-out (timeoutInterval) cannot: a server that sends a byte now and then for ever.
  double timeoutIntervalForResource() const { return timeoutIntervalForResource_; }
  // A value that is not a positive number restores the default.
  void setTimeoutIntervalForResource(double seconds);

 private:
  double timeoutIntervalForResource_ = kDefaultTimeoutIntervalForResource;
};

}  // namespace platform
