#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/NSObject.hpp"

namespace platform {

// Reads numbers from a text, left to right, as the platform's scanner does.
//
// The text is held as UTF-16 and `scanLocation()` counts UTF-16 code units. Before each scan the
// scanner passes over the characters to be skipped (white space and line breaks by default). A
// scan that fails leaves the location where it was, skipped characters included.
class NSScanner : public NSObject {
 public:
  // Tells whether a Unicode scalar belongs to a set of characters.
  using CharacterPredicate = std::function<bool(char32_t)>;

  // initWithString: a scanner at location 0 over `text` (UTF-8; invalid bytes read as U+FFFD).
  static std::shared_ptr<NSScanner> make(std::string_view text);

  // The platform's whitespaceAndNewlineCharacterSet (isWhitespaceOrNewline of
  // CharacterClasses.hpp): general category Z, U+0009...U+000D and U+0085.
  static CharacterPredicate whitespaceAndNewlineCharacterSet();
  // A set holding exactly the characters of `characters` (UTF-8).
  static CharacterPredicate characterSetWithCharactersInString(std::string_view characters);

  // Replaces the set skipped before each scan; an empty predicate skips nothing.
  void setCharactersToBeSkipped(CharacterPredicate characters);

  std::size_t scanLocation() const { return location_; }
  // Moves to `location`, at most the end of the text.
  void setScanLocation(std::size_t location);
  // True when nothing but characters to be skipped remains.
  bool isAtEnd() const;

  // scanHexLongLong: skips, accepts an optional "0x"/"0X" prefix, then reads hexadecimal digits
  // up to the first non-digit. Absent (location unchanged) when no digit follows. On overflow the
  // result is UINT64_MAX and every digit is still consumed.
  std::optional<std::uint64_t> scanHexLongLong();
  // scanHexInt: as scanHexLongLong, saturating at UINT32_MAX.
  std::optional<std::uint32_t> scanHexInt();

 private:
  explicit NSScanner(std::u16string text) : text_(std::move(text)) {}

  // The location after the characters to be skipped, starting at the current location.
  std::size_t locationAfterSkipping() const;
  // Skips, then reads a hex number saturating at `maximum`; absent when there is no digit.
  std::optional<std::uint64_t> scanHex(std::uint64_t maximum);

  std::u16string text_;
  std::size_t location_ = 0;
  CharacterPredicate skipped_ = whitespaceAndNewlineCharacterSet();
};

}  // namespace platform
