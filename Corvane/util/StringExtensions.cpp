/*
 * Converts UTF-8 text to and from percent-encoding, Base64 and hexadecimal bytes, and passes
 * edit-distance scoring on to LevenshteinScore. ICU's U8_NEXT does the UTF-8 reading in two ways:
 * the URL and Base64 functions refuse ill-formed text through isWellFormedUtf8, while the
 * hexadecimal path turns it into replacement scalars with scalarsOf and lets convertHex decide
 * where to stop. No state is kept between calls.
 */
#include "Corvane/util/StringExtensions.hpp"

#include "platform/foundation/PercentEncoding.hpp"

#include <unicode/utf8.h>

#include <algorithm>

#include "Corvane/util/LevenshteinScore.hpp"
#include "platform/foundation/CharacterClasses.hpp"

namespace corvane {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// The scalar starting at byte `i` of `text` (U+FFFD for an ill-formed sequence); moves `i` on.
char32_t nextScalar(std::string_view text, std::size_t& i) {
  UChar32 c;
  // U8_NEXT moves i past at least one byte even when it sets c negative for an ill-formed
  // sequence, so the loops calling this end.
  U8_NEXT(text.data(), i, text.size(), c);
  return c < 0 ? kReplacementCharacter : static_cast<char32_t>(c);
}

bool isWellFormedUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    UChar32 c;
    U8_NEXT(text.data(), i, text.size(), c);
    if (c < 0) return false;
  }
  return true;
}

std::u32string scalarsOf(std::string_view text) {
  std::u32string scalars;
  // A scalar takes at least one byte, so the byte count is an upper bound.
  scalars.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) scalars.push_back(nextScalar(text, i));
  return scalars;
}

bool isUrlPathAllowed(unsigned char byte) {
  if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
      (byte >= '0' && byte <= '9')) {
    return true;
  }
  static constexpr std::string_view kAllowed = "!$&'()*+,-./:=@_~";
  return kAllowed.find(static_cast<char>(byte)) != std::string_view::npos;
}

// Two scalars read as an unsigned 8-bit number in radix 16 with an optional sign: a negative
// value only reads when it is zero.
std::optional<std::uint8_t> hexByte(char32_t first, char32_t second) {
  // The second scalar must be a digit in every case, so it is checked before the sign branches,
  // and "4+" fails here.
  const std::optional<int> low = platform::ascii::hexDigitValue(second);
  if (!low) return std::nullopt;
  if (first == '+') return static_cast<std::uint8_t>(*low);
  if (first == '-') return *low == 0 ? std::optional<std::uint8_t>(0) : std::nullopt;
  const std::optional<int> high = platform::ascii::hexDigitValue(first);
  if (!high) return std::nullopt;
  // "4F" gives 4 * 16 + 15 = 79.
  return static_cast<std::uint8_t>(*high * 16 + *low);
}

bool isBase64Symbol(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/' || c == '=';
}

}  // namespace

double levenshteinDistanceScore(std::string_view text, std::string_view other, bool ignoreCase,
                                bool trimWhiteSpacesAndNewLines) {
  return LevenshteinScore::score(text, other, ignoreCase, trimWhiteSpacesAndNewLines);
}

std::optional<std::string> urlEncoded(std::string_view text) {
  if (!isWellFormedUtf8(text)) return std::nullopt;
  // The ampersand is in the shared allowed set, so it is excluded here to become "%26".
  return platform::addingPercentEncoding(
      text, [](unsigned char byte) { return byte != '&' && isUrlPathAllowed(byte); });
}

std::optional<std::string> base64Encoded(std::string_view text) {
  if (!isWellFormedUtf8(text)) return std::nullopt;
  return platform::Data::fromString(text).base64EncodedString();
}

std::optional<std::string> base64Decoded(std::string_view text) {
  std::string symbols;
  symbols.reserve(text.size());
  // Padding signs are kept along with the alphabet, since the decoder needs them; line breaks and
  // spaces go.
  std::copy_if(text.begin(), text.end(), std::back_inserter(symbols), isBase64Symbol);
  const std::optional<platform::Data> bytes = platform::Data::fromBase64(symbols);
  if (!bytes) return std::nullopt;
  std::string decoded = bytes->toString();
  // Valid Base64 can still spell arbitrary bytes, so the decoded result is checked too.
  if (!isWellFormedUtf8(decoded)) return std::nullopt;
  return decoded;
}

platform::Data hexData(std::string_view text) {
  return platform::Data(convertHex(scalarsOf(text), 0, {}));
}

std::vector<std::uint8_t> convertHex(std::u32string_view scalars, std::size_t i,
                                     std::vector<std::uint8_t> appendTo) {
  while (i < scalars.size()) {
    // Testing for white space before the lone-scalar check lets "41 " end normally. Within a pair
    // it is not skipped, so "4 1" stops at once with nothing added.
    if (platform::isWhitespaceOrNewline(scalars[i])) {
      ++i;
      continue;
    }
    if (i + 1 == scalars.size()) break;  // a lone trailing digit is dropped
    const std::optional<std::uint8_t> byte = hexByte(scalars[i], scalars[i + 1]);
    if (!byte) break;
    appendTo.push_back(*byte);
    i += 2;
  }
  return appendTo;
}

}  // namespace corvane
