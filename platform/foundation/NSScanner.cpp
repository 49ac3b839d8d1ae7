/*
 * Scans hexadecimal numbers out of UTF-16 text. Both public scans go through scanHex(), which
 * differs between them only in the maximum it saturates at. It works on a local position that
 * starts after the skipped characters and stores it in location_ only on success, which is how a
 * failed scan leaves the scanner where it was.
 */
#include "platform/foundation/NSScanner.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/foundation/CharacterClasses.hpp"
#include "platform/foundation/UTF8.hpp"

namespace platform {

std::shared_ptr<NSScanner> NSScanner::make(std::string_view text) {
  return std::shared_ptr<NSScanner>(new NSScanner(utf8::toUTF16(text)));
}

NSScanner::CharacterPredicate NSScanner::whitespaceAndNewlineCharacterSet() {
  return isWhitespaceOrNewline;
}

NSScanner::CharacterPredicate NSScanner::characterSetWithCharactersInString(
    std::string_view characters) {
  // Decoded to whole scalars because the predicate is asked about scalars, not bytes or UTF-16
  // units.
  const std::u32string scalars = utf8::decode(characters);
  return [members = std::set<char32_t>(scalars.begin(), scalars.end())](char32_t c) {
    return members.count(c) > 0;
  };
}

void NSScanner::setCharactersToBeSkipped(CharacterPredicate characters) {
  skipped_ = std::move(characters);
}

void NSScanner::setScanLocation(std::size_t location) {
  location_ = std::min(location, text_.size());
}

bool NSScanner::isAtEnd() const { return locationAfterSkipping() >= text_.size(); }

std::size_t NSScanner::locationAfterSkipping() const {
  std::size_t position = location_;
  if (!skipped_) return position;
  while (position < text_.size()) {
    char32_t scalar = text_[position];
    std::size_t width = 1;
    const bool highSurrogate = scalar >= 0xD800 && scalar <= 0xDBFF;
    // A valid surrogate pair is tested as one scalar and passed over as two units: D83D DE00
    // becomes 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An unpaired surrogate is tested as it
    // stands.
    if (highSurrogate && position + 1 < text_.size() && text_[position + 1] >= 0xDC00 &&
        text_[position + 1] <= 0xDFFF) {
      scalar = 0x10000 + ((scalar - 0xD800) << 10) + (text_[position + 1] - 0xDC00);
      width = 2;
    }
    if (!skipped_(scalar)) break;
    position += width;
  }
  return position;
}

std::optional<std::uint64_t> NSScanner::scanHex(std::uint64_t maximum) {
  std::size_t position = locationAfterSkipping();
  // A "0x" prefix counts only when a digit follows it; otherwise the "0" alone is the number.
  if (position + 2 < text_.size() && text_[position] == u'0' &&
      (text_[position + 1] == u'x' || text_[position + 1] == u'X') &&
      ascii::isHexDigit(text_[position + 2])) {
    position += 2;
  }
  std::uint64_t value = 0;
  bool overflowed = false;
  const std::size_t firstDigit = position;
  for (; position < text_.size(); ++position) {
    const auto digit = ascii::hexDigitValue(text_[position]);
    if (!digit) break;
    // Tests before multiplying, so the arithmetic cannot wrap. With a maximum of 0xFFFFFFFF,
    // 0x0FFFFFFF followed by F still fits, while 0x10000000 followed by 0 exceeds the limit of
    // 0x0FFFFFFF and overflows.
    if (value > (maximum - static_cast<std::uint64_t>(*digit)) / 16) overflowed = true;
    if (!overflowed) value = value * 16 + static_cast<std::uint64_t>(*digit);
  }
  // The prefix is passed only when a digit follows it, so this is reached only when there was no
  // prefix and no digit.
  if (position == firstDigit) return std::nullopt;
  location_ = position;
  return overflowed ? maximum : value;
}

std::optional<std::uint64_t> NSScanner::scanHexLongLong() { return scanHex(UINT64_MAX); }

std::optional<std::uint32_t> NSScanner::scanHexInt() {
  const auto value = scanHex(UINT32_MAX);
  if (!value) return std::nullopt;
  // The cast loses nothing, as scanHex() returns at most UINT32_MAX here.
  return static_cast<std::uint32_t>(*value);
}

}  // namespace platform
