/*
 * Checks the settable parts of a request before storing them. A bad time-out falls back to the
 * default, while a bad method or header field leaves the request as it was, without telling the
 * caller. The header map is ordered by exact spelling, so names are compared in a loop to ignore
 * case.
 */
#include "platform/foundation/URLRequest.hpp"

#include "platform/foundation/CharacterClasses.hpp"

#include <cmath>

namespace platform {

namespace {

bool holdsLineBreakOrNul(std::string_view text) {
  // The explicit length keeps the NUL in the search set; a plain literal would end before it.
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

URLRequest::URLRequest(URL url, NSURLRequestCachePolicy cachePolicy, double timeoutInterval)
    : url_(std::move(url)), cachePolicy_(cachePolicy), timeoutInterval_(kDefaultTimeoutInterval) {
  setTimeoutInterval(timeoutInterval);
}

void URLRequest::setTimeoutInterval(double seconds) {
  timeoutInterval_ = std::isfinite(seconds) && seconds > 0 ? seconds : kDefaultTimeoutInterval;
}

void URLRequest::setHTTPMethod(std::string method) {
  if (method.empty()) {
    httpMethod_ = "GET";
    return;
  }
  for (unsigned char c : method)
    if (!ascii::isAlphaNumeric(c) &&
        std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) == std::string_view::npos)
      return;
  httpMethod_ = std::move(method);
}

std::optional<std::string> URLRequest::valueForHTTPHeaderField(std::string_view field) const {
  for (const auto& [name, value] : headerFields_)
    if (ascii::equalsIgnoringCase(name, field)) return value;
  return std::nullopt;
}

void URLRequest::setValueForHTTPHeaderField(const std::optional<std::string>& value,
                                            std::string_view field) {
  if (field.empty() || holdsLineBreakOrNul(field) || field.find(':') != std::string_view::npos ||
      (value && holdsLineBreakOrNul(*value)))
    return;
  // Removing the old entry first keeps one field per name: "accept" replaces "Accept" and its
  // spelling.
  for (auto it = headerFields_.begin(); it != headerFields_.end(); ++it) {
    if (ascii::equalsIgnoringCase(it->first, field)) {
      headerFields_.erase(it);
      break;
    }
  }
  if (value) headerFields_.emplace(std::string(field), *value);
}

}  // namespace platform
