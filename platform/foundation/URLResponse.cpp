/*
 * Builds a response in one step: the factory moves its by-value arguments through the constructor
 * into the fields and returns the object under shared ownership.
 */
#include "platform/foundation/URLResponse.hpp"

namespace platform {

// Stores the length unchecked, so the caller itself must pass -1 for an unannounced one.
URLResponse::URLResponse(URL url, std::optional<std::string> mimeType,
                         std::int64_t expectedContentLength,
                         std::optional<std::string> textEncodingName)
    : url_(std::move(url)),
      mimeType_(std::move(mimeType)),
      expectedContentLength_(expectedContentLength),
      textEncodingName_(std::move(textEncodingName)) {}

std::shared_ptr<URLResponse> URLResponse::make(URL url, std::optional<std::string> mimeType,
                                               std::int64_t expectedContentLength,
                                               std::optional<std::string> textEncodingName) {
  // Uses new because std::make_shared cannot reach the protected constructor, while a member can.
  return std::shared_ptr<URLResponse>(new URLResponse(
      std::move(url), std::move(mimeType), expectedContentLength, std::move(textEncodingName)));
}

}  // namespace platform
