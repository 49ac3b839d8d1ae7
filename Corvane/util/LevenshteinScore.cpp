#include "Corvane/util/LevenshteinScore.hpp"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Corvane/util/EditDistance.hpp"
#include "Corvane/util/GraphemeIdentityTable.hpp"
#include "Corvane/util/WhiteSpace.hpp"
#include "platform/foundation/UTF8.hpp"

namespace corvane {
namespace {

// A thread's identity table is cleared before a call once it knows this many characters:
// symbols are only ever compared within one call, and a small alphabet keeps the distance's
// symbol table small.
constexpr std::size_t kMaximumRememberedIdentities = 4096;

// What a thread reuses from call to call, so that a warm thread allocates nothing for ASCII and
// little otherwise.
struct ThreadBuffers {
  std::vector<std::uint32_t> symbols[2];
  std::string changed[2];  // a side's text when lower-casing or repair had to change it
  GraphemeIdentityTable table;
};

ThreadBuffers& threadBuffers() {
  thread_local ThreadBuffers buffers;
  return buffers;
}

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isAsciiWhitespace(char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

std::string_view asciiTrimmed(std::string_view text) {
  while (!text.empty() && isAsciiWhitespace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isAsciiWhitespace(text.back())) text.remove_suffix(1);
  return text;
}

// ASCII characters are their own symbols (upper-case letters lowered when asked), CR LF is one
// character with the table's symbol for it.
std::span<const std::uint32_t> asciiSymbols(std::string_view text, bool ignoreCase,
                                            std::vector<std::uint32_t>& out) {
  if (out.size() < text.size()) out.resize(text.size());
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out[count++] = GraphemeIdentityTable::kCarriageReturnLineFeed;
      ++i;
      continue;
    }
    if (ignoreCase && c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    out[count++] = c;
  }
  return {out.data(), count};
}

// The Unicode default lower-case form (no locale), written into `out`.
std::string_view lowercased(std::string_view text, std::string& out) {
  if (text.size() > static_cast<std::size_t>(INT32_MAX)) return text;  // ICU counts in 32 bits
  out.clear();
  icu::StringByteSink<std::string> sink(&out, static_cast<std::int32_t>(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  icu::CaseMap::utf8ToLower("", 0,
                            icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())),
                            sink, nullptr, status);
  return U_SUCCESS(status) ? std::string_view(out) : text;
}

std::span<const std::uint32_t> unicodeSymbols(std::string_view text, bool ignoreCase, bool trim,
                                              std::string& changed, GraphemeIdentityTable& table,
                                              std::vector<std::uint32_t>& out) {
  std::string repaired;
  if (!platform::utf8::isValid(text)) {
    repaired = platform::utf8::encode(platform::utf8::decode(text));  // ill-formed -> U+FFFD
    text = repaired;
  }
  if (ignoreCase) text = lowercased(text, changed);
  if (trim) text = trimmingWhitespaceAndNewlines(text);
  table.identify(text, out);
  return out;
}

}  // namespace

LevenshteinScore::Symbols LevenshteinScore::prepare(std::string_view text, std::string_view other,
                                                    bool ignoreCase,
                                                    bool trimWhiteSpacesAndNewLines) {
  ThreadBuffers& buffers = threadBuffers();
  if (isAscii(text) && isAscii(other)) {
    if (trimWhiteSpacesAndNewLines) {
      text = asciiTrimmed(text);
      other = asciiTrimmed(other);
    }
    return {asciiSymbols(text, ignoreCase, buffers.symbols[0]),
            asciiSymbols(other, ignoreCase, buffers.symbols[1]),
            GraphemeIdentityTable::kCarriageReturnLineFeed + 1};
  }
  if (buffers.table.size() > kMaximumRememberedIdentities) buffers.table.clear();
  Symbols symbols;
  symbols.text = unicodeSymbols(text, ignoreCase, trimWhiteSpacesAndNewLines, buffers.changed[0],
                                buffers.table, buffers.symbols[0]);
  symbols.other = unicodeSymbols(other, ignoreCase, trimWhiteSpacesAndNewLines, buffers.changed[1],
                                 buffers.table, buffers.symbols[1]);
  symbols.alphabetSize = buffers.table.size();
  return symbols;
}

double LevenshteinScore::score(const Symbols& symbols) {
  const std::size_t longer = std::max(symbols.text.size(), symbols.other.size());
  if (longer == 0) return std::numeric_limits<double>::quiet_NaN();  // 0 / 0
  const std::size_t distance =
      EditDistance::between(symbols.text, symbols.other, symbols.alphabetSize);
  return 1.0 - static_cast<double>(distance) / static_cast<double>(longer);
}

}  // namespace corvane
