#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/NSObject.hpp"
#include "platform/foundation/URL.hpp"

namespace platform {

// What a server answered about a loaded resource, apart from its body. Immutable once made.
class URLResponse : public NSObject {
 public:
  // The address the answer came from (after any redirects).
  const URL& url() const { return url_; }
  // The media type of the body without parameters ("application/json"), when given.
  const std::optional<std::string>& mimeType() const { return mimeType_; }
  // The announced body length, or -1 when the server did not announce it.
  std::int64_t expectedContentLength() const { return expectedContentLength_; }
  // The charset parameter of the media type ("utf-8"), when given.
  const std::optional<std::string>& textEncodingName() const { return textEncodingName_; }

 protected:
  URLResponse(URL url, std::optional<std::string> mimeType, std::int64_t expectedContentLength,
              std::optional<std::string> textEncodingName);

 private:
  URL url_;
  std::optional<std::string> mimeType_;
  std::int64_t expectedContentLength_;
  std::optional<std::string> textEncodingName_;
};

}  // namespace platform
