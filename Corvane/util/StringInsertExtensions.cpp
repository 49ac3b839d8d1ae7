#include "Corvane/util/StringInsertExtensions.hpp"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>
#include <utility>
#include <vector>

#include "Corvane/util/SequenceExtensions.hpp"

namespace corvane {

namespace {

// Byte offsets where the characters of `text` begin, in order (the end not included).
std::vector<std::size_t> characterStarts(const std::string& text) {
  std::vector<std::size_t> starts;
  UErrorCode status = U_ZERO_ERROR;
  UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
  std::unique_ptr<icu::BreakIterator> breaks(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_SUCCESS(status)) {
    breaks->setText(utext, status);
    for (std::int32_t at = breaks->first(); at != icu::BreakIterator::DONE && U_SUCCESS(status);
         at = breaks->next()) {
      if (static_cast<std::size_t>(at) < text.size())
        starts.push_back(static_cast<std::size_t>(at));
    }
  }
  utext_close(utext);
  return starts;
}

}  // namespace

void insert(std::string& text, std::string_view separator, long step) {
  if (step <= 0) return;
  const std::vector<std::size_t> starts = characterStarts(text);
  // The result is built in one pass rather than by inserting into `text` place by place, which
  // moves the tail once per separator and is quadratic in the length of long texts.
  std::string result;
  result.reserve(text.size() + (starts.size() / static_cast<std::size_t>(step)) * separator.size());
  std::size_t copied = 0;
  for (const std::size_t at : every(starts, step)) {
    if (at <= copied) continue;  // never before the first character, never backwards
    result.append(text, copied, at - copied);
    result.append(separator);
    copied = at;
  }
  result.append(text, copied, std::string::npos);
  text = std::move(result);
}

std::string inserting(const std::string& text, std::string_view separator, long step) {
  std::string result = text;
  insert(result, separator, step);
  return result;
}

}  // namespace corvane
