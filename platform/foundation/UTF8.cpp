/*
 * Converts between UTF-8, UTF-16 and scalar values. UTF-8 is read through next, which steps the
 * caller's offset, so validation and both decoders agree on where a bad sequence ends. It is
 * written through append, which puts U+FFFD in place of what cannot be encoded.
 */
#include "platform/foundation/UTF8.hpp"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace platform::utf8 {

namespace {

bool isScalarValue(char32_t value) {
  return value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
}

}  // namespace

bool isValid(std::string_view text) {
  for (std::size_t offset = 0; offset < text.size();) {
    if (!next(text, offset)) return false;
  }
  return true;
}

std::optional<char32_t> next(std::string_view text, std::size_t& offset) {
  UChar32 scalar;
  // U8_NEXT moves offset even over ill-formed bytes and then yields a negative scalar, so the
  // loops built on this cannot stall.
  U8_NEXT(text.data(), offset, text.size(), scalar);
  if (scalar < 0) return std::nullopt;
  return static_cast<char32_t>(scalar);
}

std::u32string decode(std::string_view text) {
  std::u32string scalars;
  scalars.reserve(text.size());
  for (std::size_t offset = 0; offset < text.size();) {
    scalars.push_back(next(text, offset).value_or(kReplacementCharacter));
  }
  return scalars;
}

std::u16string toUTF16(std::string_view text) {
  std::u16string units;
  units.reserve(text.size());
  for (std::size_t offset = 0; offset < text.size();) {
    const char32_t scalar = next(text, offset).value_or(kReplacementCharacter);
    UChar buffer[U16_MAX_LENGTH];
    std::size_t length = 0;
    // The macro checks nothing; scalar is valid here because it comes from next or is U+FFFD.
    // U+1F600 becomes D83D DE00, length 2.
    U16_APPEND_UNSAFE(buffer, length, static_cast<UChar32>(scalar));
    units.append(reinterpret_cast<const char16_t*>(buffer), length);
  }
  return units;
}

void append(std::string& out, char32_t scalar) {
  // Must come before U8_APPEND_UNSAFE, which checks nothing and needs a valid scalar to stay
  // within the buffer.
  if (!isScalarValue(scalar)) scalar = kReplacementCharacter;
  char buffer[U8_MAX_LENGTH];
  std::size_t length = 0;
  U8_APPEND_UNSAFE(buffer, length, static_cast<UChar32>(scalar));
  out.append(buffer, length);
}

std::string encode(std::u32string_view scalars) {
  std::string out;
  out.reserve(scalars.size());
  for (char32_t scalar : scalars) append(out, scalar);
  return out;
}

std::string fromUTF16(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t offset = 0; offset < units.size();) {
    UChar32 scalar;
    U16_NEXT(units.data(), offset, units.size(), scalar);
    append(out, U16_IS_SURROGATE(scalar) ? kReplacementCharacter : static_cast<char32_t>(scalar));
  }
  return out;
}

std::optional<std::string> fromWellFormedUTF16(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t offset = 0; offset < units.size();) {
    UChar32 scalar;
    U16_NEXT(units.data(), offset, units.size(), scalar);
    // Checked before append, which would turn the lone surrogate into U+FFFD and hide the fault.
    if (U16_IS_SURROGATE(scalar)) return std::nullopt;
    append(out, static_cast<char32_t>(scalar));
  }
  return out;
}

}  // namespace platform::utf8
