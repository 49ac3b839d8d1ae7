#pragma once

#include <string>
#include <string_view>

namespace platform {

// `text` with every byte for which `allowed(byte)` is false written as "%XX" (upper-case hex
// digits), the platform's stringByAddingPercentEncodingWithAllowedCharacters over bytes of UTF-8.
template <typename Allowed>
std::string addingPercentEncoding(std::string_view text, Allowed allowed) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (allowed(byte)) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0x0F]);
    }
  }
  return out;
}

// `text` with every well-formed "%XX" escape decoded to its byte; anything else kept as it is.
std::string removingPercentEncoding(std::string_view text);

}  // namespace platform
