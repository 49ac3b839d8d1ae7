#include "Corvane/util/StringExtensions.hpp"

#include "platform/foundation/PercentEncoding.hpp"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <limits>
#include <span>

#include "Corvane/util/EditDistance.hpp"
#include "Corvane/util/GraphemeIdentityTable.hpp"

namespace corvane {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The platform's white-space-and-newline set: general category Z, U+0009...U+000D and U+0085.
bool isWhitespaceOrNewline(char32_t scalar) {
  if (scalar == ' ' || (scalar >= 0x09 && scalar <= 0x0D) || scalar == 0x85) return true;
  if (scalar < 0xA0) return false;
  const std::int8_t category = u_charType(static_cast<UChar32>(scalar));
  return category == U_SPACE_SEPARATOR || category == U_LINE_SEPARATOR ||
         category == U_PARAGRAPH_SEPARATOR;
}

// The scalar starting at byte `i` of `text` (U+FFFD for an ill-formed sequence); moves `i` on.
char32_t nextScalar(std::string_view text, std::size_t& i) {
  UChar32 c;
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

void appendUtf8(std::string& out, char32_t scalar) {
  char buffer[U8_MAX_LENGTH];
  std::size_t length = 0;
  U8_APPEND_UNSAFE(buffer, length, scalar);
  out.append(buffer, length);
}

std::u32string scalarsOf(std::string_view text) {
  std::u32string scalars;
  scalars.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) scalars.push_back(nextScalar(text, i));
  return scalars;
}

// `text` with every ill-formed UTF-8 sequence replaced by U+FFFD.
std::string wellFormed(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) appendUtf8(out, nextScalar(text, i));
  return out;
}

std::string_view trimmed(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t next = start;
    if (!isWhitespaceOrNewline(nextScalar(text, next))) break;
    start = next;
  }
  std::size_t end = text.size();
  while (end > start) {
    std::int32_t previous = static_cast<std::int32_t>(end);
    UChar32 c;
    U8_PREV(text.data(), static_cast<std::int32_t>(start), previous, c);
    if (!isWhitespaceOrNewline(c < 0 ? kReplacementCharacter : static_cast<char32_t>(c))) break;
    end = static_cast<std::size_t>(previous);
  }
  return text.substr(start, end - start);
}

std::string asciiLowercased(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string unicodeLowercased(std::string_view text) {
  std::string out;
  icu::StringByteSink<std::string> sink(&out, static_cast<std::int32_t>(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  icu::CaseMap::utf8ToLower("", 0,
                            icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())),
                            sink, nullptr, status);
  return U_SUCCESS(status) ? out : std::string(text);
}

// One side of the comparison after the optional lower-casing and trimming. `storage` owns the
// bytes when they had to change; `text` views the prepared text.
struct PreparedText {
  std::string storage;
  std::string_view text;
};

PreparedText prepare(std::string_view text, bool ascii, bool ignoreCase, bool trim) {
  PreparedText prepared;
  prepared.text = text;
  if (!ascii && !isWellFormedUtf8(text)) {
    prepared.storage = wellFormed(text);
    prepared.text = prepared.storage;
  }
  if (ignoreCase) {
    prepared.storage = ascii ? asciiLowercased(prepared.text) : unicodeLowercased(prepared.text);
    prepared.text = prepared.storage;
  }
  if (trim) prepared.text = trimmed(prepared.text);
  return prepared;
}

bool isUrlPathAllowed(unsigned char byte) {
  if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
      (byte >= '0' && byte <= '9')) {
    return true;
  }
  static constexpr std::string_view kAllowed = "!$&'()*+,-./:=@_~";
  return kAllowed.find(static_cast<char>(byte)) != std::string_view::npos;
}

std::optional<std::uint8_t> hexDigit(char32_t scalar) {
  if (scalar >= '0' && scalar <= '9') return static_cast<std::uint8_t>(scalar - '0');
  if (scalar >= 'a' && scalar <= 'f') return static_cast<std::uint8_t>(scalar - 'a' + 10);
  if (scalar >= 'A' && scalar <= 'F') return static_cast<std::uint8_t>(scalar - 'A' + 10);
  return std::nullopt;
}

// Two scalars read as an unsigned 8-bit number in radix 16 with an optional sign: a negative
// value only reads when it is zero.
std::optional<std::uint8_t> hexByte(char32_t first, char32_t second) {
  const std::optional<std::uint8_t> low = hexDigit(second);
  if (!low) return std::nullopt;
  if (first == '+') return low;
  if (first == '-') return *low == 0 ? low : std::nullopt;
  const std::optional<std::uint8_t> high = hexDigit(first);
  if (!high) return std::nullopt;
  return static_cast<std::uint8_t>(*high * 16 + *low);
}

bool isBase64Symbol(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/' || c == '=';
}

}  // namespace

double levenshteinDistanceScore(std::string_view text, std::string_view other, bool ignoreCase,
                                bool trimWhiteSpacesAndNewLines) {
  const bool ascii = isAscii(text) && isAscii(other);
  const PreparedText a = prepare(text, ascii, ignoreCase, trimWhiteSpacesAndNewLines);
  const PreparedText b = prepare(other, ascii, ignoreCase, trimWhiteSpacesAndNewLines);
  GraphemeIdentityTable table;
  const std::vector<std::uint32_t> left = table.identify(a.text);
  const std::vector<std::uint32_t> right = table.identify(b.text);
  const std::size_t longer = std::max(left.size(), right.size());
  if (longer == 0) return std::numeric_limits<double>::quiet_NaN();  // 0 / 0
  const std::size_t distance = EditDistance::between(left, right, table.size());
  return 1.0 - static_cast<double>(distance) / static_cast<double>(longer);
}

std::optional<std::string> urlEncoded(std::string_view text) {
  if (!isWellFormedUtf8(text)) return std::nullopt;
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
  std::copy_if(text.begin(), text.end(), std::back_inserter(symbols), isBase64Symbol);
  const std::optional<platform::Data> bytes = platform::Data::fromBase64(symbols);
  if (!bytes) return std::nullopt;
  std::string decoded = bytes->toString();
  if (!isWellFormedUtf8(decoded)) return std::nullopt;
  return decoded;
}

platform::Data hexData(std::string_view text) {
  return platform::Data(convertHex(scalarsOf(text), 0, {}));
}

std::vector<std::uint8_t> convertHex(std::u32string_view scalars, std::size_t i,
                                     std::vector<std::uint8_t> appendTo) {
  while (i < scalars.size()) {
    if (isWhitespaceOrNewline(scalars[i])) {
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
