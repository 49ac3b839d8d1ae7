/*
 * Builds the quoted form of a text and the decimal form of a double, and prints the former. The
 * text is scanned byte by byte: named escapes come first, then ASCII controls, then two-byte C1
 * controls, and what remains is copied.
 */
#include "platform/foundation/DebugPrint.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace platform {

namespace {

// Always two upper-case hexadecimal digits, as the platform writes them: "\u{01}", "\u{1B}".
void appendEscapedControl(std::string& out, unsigned value) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "\\u{%02X}", value);
  out += hex;
}

// U+0080..U+009F (C1 controls) are encoded as C2 80..C2 9F.
bool isC1Control(std::string_view text, std::size_t i) {
  // The length test comes first, so a C2 at the very end is not read past.
  return i + 1 < text.size() && static_cast<unsigned char>(text[i]) == 0xC2 &&
         static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
         static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

// "1e-5" as "1e-05" and "1e16" as "1e+16": a signed exponent of at least two digits.
std::string exponentialForm(const std::string& scientific) {
  const auto e = scientific.find('e');
  std::string_view exponent = std::string_view(scientific).substr(e + 1);
  char sign = '+';
  // Splits off the sign, so that padding goes between it and the digits: "-5" becomes "-05".
  if (!exponent.empty() && (exponent.front() == '-' || exponent.front() == '+')) {
    sign = exponent.front();
    exponent.remove_prefix(1);
  }
  std::string out(scientific, 0, e);
  out.push_back('e');
  out.push_back(sign);
  if (exponent.size() < 2) out.push_back('0');
  out.append(exponent);
  return out;
}

}  // namespace

std::string debugDescription(std::string_view text) {
  std::string out = "\"";
  out.reserve(text.size() + 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '\\':
        out += "\\\\";
        continue;
      case '"':
        out += "\\\"";
        continue;
      case '\'':
        out += "\\'";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\0':
        out += "\\0";
        continue;
      default:
        break;
    }
    if (c < 0x20 || c == 0x7F) {
      appendEscapedControl(out, c);
    } else if (isC1Control(text, i)) {
      appendEscapedControl(out, static_cast<unsigned char>(text[i + 1]));
      ++i;
    } else {
      // Other bytes from 0x80 up pass unchanged, which keeps multi-byte UTF-8 sequences whole.
      out += static_cast<char>(c);
    }
  }
  out += '"';
  return out;
}

void debugPrint(std::string_view text) {
  static std::mutex mutex;  // keeps lines from different threads whole
  // The line is built before locking, so threads wait only for the write and flush.
  const std::string line = debugDescription(text) + "\n";
  std::lock_guard lock(mutex);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

std::string doubleDescription(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  const double magnitude = std::fabs(value);
  char buffer[64];
  // Zero lies below 1e-4 but must stay in fixed form, to give "0.0". The upper bound is inclusive:
  // 2^53 itself is still written as "9007199254740992.0".
  const bool exponential = magnitude != 0 && (magnitude < 1e-4 || magnitude > 9007199254740992.0);
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value,
                    exponential ? std::chars_format::scientific : std::chars_format::fixed);
  std::string text(buffer, result.ptr);
  if (exponential) return exponentialForm(text);
  // Fixed form writes a whole number without a point: 3 arrives as "3" and leaves as "3.0".
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

}  // namespace platform
