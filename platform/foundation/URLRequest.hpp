#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Data.hpp"
#include "platform/foundation/URL.hpp"

namespace platform {

// How a request may use cached answers. The session keeps no cache, so every policy loads from
// the network; the value is carried for callers that inspect it.
enum NSURLRequestCachePolicy : std::uint64_t {
  NSURLRequestUseProtocolCachePolicy = 0,
  NSURLRequestReloadIgnoringLocalCacheData = 1,
  NSURLRequestReloadIgnoringLocalAndRemoteCacheData = 4,
  NSURLRequestReturnCacheDataElseLoad = 2,
  NSURLRequestReturnCacheDataDontLoad = 3,
  NSURLRequestReloadRevalidatingCacheData = 5,
};

// One HTTP request: address, cache policy, time-out, method, header fields and body. A value.
class URLRequest {
 public:
  static constexpr double kDefaultTimeoutInterval = 60.0;

  // A GET request for `url` with the given policy and idle time-out in seconds.
  explicit URLRequest(URL url,
                      NSURLRequestCachePolicy cachePolicy = NSURLRequestUseProtocolCachePolicy,
                      double timeoutInterval = kDefaultTimeoutInterval);

  const URL& url() const { return url_; }

  NSURLRequestCachePolicy cachePolicy() const { return cachePolicy_; }

  // An idle interval, as on the platform: the seconds the transfer may go without receiving a
  // single byte (of the handshake, the header fields or the body) before it fails with
  // NSURLErrorTimedOut. An answer that keeps arriving, however slowly, does not time out.
  double timeoutInterval() const { return timeoutInterval_; }
  // A value that is not a positive number restores the default of 60 seconds.
  void setTimeoutInterval(double seconds);

  // "GET" unless set otherwise.
  const std::string& httpMethod() const { return httpMethod_; }
  // An empty method restores "GET"; a method that is not an HTTP token is refused (no change).
  void setHTTPMethod(std::string method);

  // Header fields to send, by name as given.
  const std::map<std::string, std::string>& allHTTPHeaderFields() const { return headerFields_; }
  // The value of a header field, matching the name without regard to case; absent when not set.
  std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const;
  // Sets (or, with an absent value, removes) a header field; names match without regard to case.
  // Names or values holding CR, LF or NUL are refused (nothing changes), so that no field can
  // add another.
  void setValueForHTTPHeaderField(const std::optional<std::string>& value, std::string_view field);

  const std::optional<Data>& httpBody() const { return httpBody_; }
  void setHTTPBody(std::optional<Data> body) { httpBody_ = std::move(body); }

  friend bool operator==(const URLRequest&, const URLRequest&) = default;

 private:
  URL url_;
  NSURLRequestCachePolicy cachePolicy_;
  double timeoutInterval_;
  std::string httpMethod_ = "GET";
  std::map<std::string, std::string> headerFields_;
  std::optional<Data> httpBody_;
};

}  // namespace platform
