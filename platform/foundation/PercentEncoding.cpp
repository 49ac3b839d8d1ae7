/*
 * Decodes percent escapes in one left-to-right pass, without rescanning the output: "%2541"
 * becomes "%41".
 */
#include "platform/foundation/PercentEncoding.hpp"

#include "platform/foundation/CharacterClasses.hpp"

namespace platform {

std::string removingPercentEncoding(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text: for "%41", 0 + 2 < 3 holds, giving 4 * 16 + 1 = 65.
    const auto high = i + 2 < text.size() ? ascii::hexDigitValue(text[i + 1]) : std::nullopt;
    const auto low = i + 2 < text.size() ? ascii::hexDigitValue(text[i + 2]) : std::nullopt;
    if (text[i] == '%' && high && low) {
      out.push_back(static_cast<char>(*high * 16 + *low));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace platform
