#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/URLResponse.hpp"

namespace platform {

// The answer of an HTTP server: status code and header fields. Immutable once made.
class NSHTTPURLResponse : public URLResponse {
 public:
  // A response from the status and the header fields in the order received. Fields that repeat
  // are joined with ", "; the media type, charset and length are read from the fields.
  static std::shared_ptr<NSHTTPURLResponse> make(
      URL url, int statusCode,
      const std::vector<std::pair<std::string, std::string>>& headerFields);

  int statusCode() const { return statusCode_; }
  // Every header field, by the name as first received.
  // The value of a header field, matching the name without regard to case; absent when missing.
  std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const;

 private:
  NSHTTPURLResponse(URL url, int statusCode, std::map<std::string, std::string> headerFields,
                    std::optional<std::string> mimeType, std::int64_t expectedContentLength,
                    std::optional<std::string> textEncodingName);

  int statusCode_;
  std::map<std::string, std::string> headerFields_;
};

}  // namespace platform
