#include "Corvane/util/LevenshteinScore.hpp"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "Corvane/util/EditDistance.hpp"
#include "Corvane/util/GraphemeIdentityTable.hpp"
#include "platform/foundation/CharacterClasses.hpp"

namespace corvane {
namespace {

// A thread's identity table is cleared before a call once it knows this many characters:
// symbols are only ever compared within one call, and a small alphabet keeps the distance's
// symbol table small.
constexpr std::size_t kMaximumRememberedIdentities = 4096;

// What a thread reuses from call to call, so that a warm thread allocates nothing for ASCII and
// little otherwise.
struct ThreadBuffers {
  std::vector<std::uint8_t> bytes[2];
  std::vector<std::uint32_t> symbols[2];
  GraphemeIdentityTable table;
};

ThreadBuffers& threadBuffers() {
  thread_local ThreadBuffers buffers;
  return buffers;
}

// What one look at a text's bytes tells: whether it is ASCII, and whether it holds a CR.
struct ByteScan {
  bool ascii;
  bool carriageReturn;
};

ByteScan scanBytes(std::string_view text) {
  unsigned char any = 0;  // no early exit, and bytes for flags: the loop vectorises
  unsigned char carriageReturn = 0;
  for (const char c : text) {
    any |= static_cast<unsigned char>(c);
    carriageReturn |= static_cast<unsigned char>(c == '\r');
  }
  return {any < 0x80, carriageReturn != 0};
}

std::string_view asciiTrimmed(std::string_view text) {
  while (!text.empty() && platform::ascii::isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && platform::ascii::isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Copies ASCII bytes as their symbols, upper-case letters lowered when `caseBit` is 0x20.
void copyAsciiSymbols(const char* text, std::size_t length, std::uint8_t caseBit,
                      std::uint8_t* out) {
  // Distinct buffers, said so, so that the loop runs on whole vectors of bytes.
  const auto* __restrict from = reinterpret_cast<const unsigned char*>(text);
  std::uint8_t* __restrict to = out;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char c = from[i];
    to[i] = static_cast<std::uint8_t>(c >= 'A' && c <= 'Z' ? c | caseBit : c);
  }
}

std::span<const std::uint8_t> asBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// ASCII characters are their own symbols (upper-case letters lowered when asked), CR LF is one
// character with the table's symbol for it.
std::span<const std::uint8_t> asciiSymbols(std::string_view text, bool ignoreCase,
                                           std::vector<std::uint8_t>& out) {
  if (out.size() < text.size()) out.resize(text.size());
  const std::uint8_t caseBit = ignoreCase ? 0x20 : 0;
  std::size_t count = 0;
  while (!text.empty()) {
    const std::size_t run = std::min(text.find('\r'), text.size());
    copyAsciiSymbols(text.data(), run, caseBit, out.data() + count);
    count += run;
    text.remove_prefix(run);
    if (text.empty()) break;
    const bool pair = text.size() > 1 && text[1] == '\n';
    out[count++] = pair ? GraphemeIdentityTable::kCarriageReturnLineFeed : '\r';
    text.remove_prefix(pair ? 2 : 1);
  }
  return {out.data(), count};
}

// `utf8` without the white-space and newline scalars at either end; inner ones stay. An
// ill-formed sequence is no white space.
std::string_view trimmingWhitespaceAndNewlines(std::string_view utf8) {
  const auto isTrimmed = [](UChar32 c) {
    return c >= 0 && platform::isWhitespaceOrNewline(static_cast<char32_t>(c));
  };
  if (utf8.size() > static_cast<std::size_t>(INT32_MAX)) return utf8;  // ICU counts in 32 bits
  const auto length = static_cast<std::int32_t>(utf8.size());
  std::int32_t start = 0;
  while (start < length) {
    std::int32_t next = start;
    UChar32 c;
    U8_NEXT(utf8.data(), next, length, c);
    if (!isTrimmed(c)) break;
    start = next;
  }
  std::int32_t end = length;
  while (end > start) {
    std::int32_t previous = end;
    UChar32 c;
    U8_PREV(utf8.data(), start, previous, c);
    if (!isTrimmed(c)) break;
    end = previous;
  }
  return utf8.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

std::span<const std::uint32_t> unicodeSymbols(std::string_view text, bool ignoreCase, bool trim,
                                              GraphemeIdentityTable& table,
                                              std::vector<std::uint32_t>& out) {
  // Trimming first gives what lower-casing first would: white space has no case, and no code
  // point lower-cases to white space. Ill-formed sequences need no repair: trimming stops at
  // them, and the identity table reads each as U+FFFD.
  if (trim) text = trimmingWhitespaceAndNewlines(text);
  return table.identify(text, ignoreCase, out);
}

}  // namespace

LevenshteinScore::Symbols LevenshteinScore::prepare(std::string_view text, std::string_view other,
                                                    bool ignoreCase,
                                                    bool trimWhiteSpacesAndNewLines) {
  Symbols symbols;  // one object for every return, built in place
  const ByteScan textScan = scanBytes(text);
  const ByteScan otherScan = scanBytes(other);
  if (textScan.ascii && otherScan.ascii) {
    if (trimWhiteSpacesAndNewLines) {
      text = asciiTrimmed(text);
      other = asciiTrimmed(other);
    }
    symbols.ascii = true;
    if (!textScan.carriageReturn && !otherScan.carriageReturn) {
      // Every byte is a character: the texts serve as their own symbols, case folded as they
      // are compared.
      symbols.foldCase = ignoreCase;
      symbols.textBytes = asBytes(text);
      symbols.otherBytes = asBytes(other);
    } else {
      ThreadBuffers& buffers = threadBuffers();
      symbols.textBytes = asciiSymbols(text, ignoreCase, buffers.bytes[0]);
      symbols.otherBytes = asciiSymbols(other, ignoreCase, buffers.bytes[1]);
    }
    symbols.alphabetSize = GraphemeIdentityTable::kCarriageReturnLineFeed + 1;
    return symbols;
  }
  ThreadBuffers& buffers = threadBuffers();
  if (buffers.table.size() > kMaximumRememberedIdentities) buffers.table.clear();
  symbols.text = unicodeSymbols(text, ignoreCase, trimWhiteSpacesAndNewLines, buffers.table,
                                buffers.symbols[0]);
  symbols.other = unicodeSymbols(other, ignoreCase, trimWhiteSpacesAndNewLines, buffers.table,
                                 buffers.symbols[1]);
  symbols.alphabetSize = buffers.table.size();
  return symbols;
}

double LevenshteinScore::score(const Symbols& symbols) {
  const std::size_t m = symbols.ascii ? symbols.textBytes.size() : symbols.text.size();
  const std::size_t n = symbols.ascii ? symbols.otherBytes.size() : symbols.other.size();
  const std::size_t longer = std::max(m, n);
  if (longer == 0) return std::numeric_limits<double>::quiet_NaN();  // 0 / 0
  const std::size_t distance =
      symbols.ascii ? EditDistance::between(symbols.textBytes, symbols.otherBytes, symbols.foldCase)
                    : EditDistance::between(symbols.text, symbols.other, symbols.alphabetSize);
  return 1.0 - static_cast<double>(distance) / static_cast<double>(longer);
}

}  // namespace corvane
