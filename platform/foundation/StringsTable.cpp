#include "platform/foundation/StringsTable.hpp"

#include <string_view>

#include "platform/foundation/CharacterClasses.hpp"
#include "platform/foundation/PlistValue.hpp"
#include "platform/foundation/UTF8.hpp"

namespace platform {

namespace {

// UTF-16 (either byte order, after its byte-order mark) as UTF-8; absent when it is not well
// formed (an odd length, a surrogate without its partner).
std::optional<std::string> utf16ToUtf8(const Data& bytes, bool bigEndian) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    units.push_back(bigEndian ? static_cast<char16_t>((bytes[i] << 8) | bytes[i + 1])
                              : static_cast<char16_t>((bytes[i + 1] << 8) | bytes[i]));
  }
  return utf8::fromWellFormedUTF16(units);
}

// The text of a strings file: UTF-16 after its byte-order mark, else UTF-8 (a mark skipped);
// absent when it is not well formed.
std::optional<std::string> textOf(const Data& bytes, std::string_view raw) {
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return utf16ToUtf8(bytes, false);
  if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return utf16ToUtf8(bytes, true);
  std::string text(raw.starts_with("\xEF\xBB\xBF") ? raw.substr(3) : raw);
  if (!utf8::isValid(text)) return std::nullopt;
  return text;
}

// True when the text is an XML document (a property list), not the key = value form.
bool isXML(std::string_view text) {
  while (!text.empty() && ascii::isSpace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  return text.starts_with("<?xml") || text.starts_with("<!DOCTYPE") || text.starts_with("<plist");
}

// Each helper reads from pos_ and leaves it just past what it consumed. The text is only viewed,
// so it must outlive the parser, and one instance serves one parse.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::optional<std::map<std::string, std::string>> parse() {
    std::map<std::string, std::string> table;
    for (;;) {
      if (!skipSpaceAndComments()) return std::nullopt;
      if (atEnd()) return table;
      auto key = token();
      if (!key || !skipSpaceAndComments()) return std::nullopt;
      // An entry with no '=' keeps this default: "Done"; maps Done to itself.
      std::string value = *key;
      if (peek() == '=') {
        ++pos_;
        if (!skipSpaceAndComments()) return std::nullopt;
        auto v = token();
        if (!v || !skipSpaceAndComments()) return std::nullopt;
        value = std::move(*v);
      }
      if (peek() != ';') return std::nullopt;
      ++pos_;
      // A repeated key takes its last value.
      table.insert_or_assign(std::move(*key), std::move(value));
    }
  }

 private:
  bool atEnd() const { return pos_ >= text_.size(); }
  // The '\0' at the end matches none of the expected marks, so callers may test for '=' or ';'
  // without a bounds check.
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }

  // False on an unterminated block comment.
  bool skipSpaceAndComments() {
    while (!atEnd()) {
      if (ascii::isSpace(static_cast<unsigned char>(peek()))) {
        ++pos_;
      } else if (text_.substr(pos_, 2) == "//") {
        while (!atEnd() && peek() != '\n') ++pos_;
      } else if (text_.substr(pos_, 2) == "/*") {
        const auto end = text_.find("*/", pos_ + 2);
        if (end == std::string_view::npos) return false;
        pos_ = end + 2;
      } else {
        break;
      }
    }
    return true;
  }

  std::optional<std::string> token() {
    if (peek() == '"') return quoted();
    std::string out;
    while (!atEnd()) {
      const unsigned char c = static_cast<unsigned char>(peek());
      if (!(ascii::isAlphaNumeric(c) || c == '_' || c == '.' || c == '$' || c == ':' || c == '/' ||
            c == '-'))
        break;
      out += static_cast<char>(c);
      ++pos_;
    }
    // Stray punctuation ends up here and fails the parse, while a quoted "" is a valid empty
    // token.
    if (out.empty()) return std::nullopt;
    return out;
  }

  std::optional<std::string> quoted() {
    ++pos_;  // opening quote
    std::string out;
    while (!atEnd()) {
      const char c = text_[pos_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (atEnd()) return std::nullopt;
      const char e = text_[pos_++];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case '0':
          out += '\0';
          break;
        case 'U':
        case 'u': {
          const auto unit = hexUnit();
          if (!unit) return std::nullopt;
          utf8::append(out, scalarFrom(*unit));
          break;
        }
        default:
          out += e;
          break;  // \" \\ \' and any other escaped character stand for themselves
      }
    }
    return std::nullopt;  // unterminated string
  }

  // Up to four hexadecimal digits after \u; absent when there is none.
  std::optional<char32_t> hexUnit() {
    char32_t value = 0;
    int digits = 0;
    while (digits < 4 && !atEnd()) {
      const auto digit = ascii::hexDigitValue(static_cast<unsigned char>(peek()));
      if (!digit) break;
      ++pos_;
      value = value * 16 + static_cast<char32_t>(*digit);
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    return value;
  }

  // A \u escape names a UTF-16 unit: a high surrogate joins a following \u low surrogate into
  // one scalar; a surrogate without its partner becomes U+FFFD, never an invalid UTF-8 sequence.
  char32_t scalarFrom(char32_t unit) {
    if (unit >= 0xDC00 && unit < 0xE000) return 0xFFFD;
    if (unit < 0xD800 || unit >= 0xDC00) return unit;
    const std::size_t mark = pos_;
    if (text_.substr(pos_, 2) == "\\U" || text_.substr(pos_, 2) == "\\u") {
      pos_ += 2;
      if (const auto low = hexUnit(); low && *low >= 0xDC00 && *low < 0xE000)
        return 0x10000 + ((unit - 0xD800) << 10) + (*low - 0xDC00);
    }
    pos_ = mark;  // not a low surrogate: that escape is read on its own
    return 0xFFFD;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

std::optional<std::map<std::string, std::string>> fromPlist(const Data& bytes) {
  auto value = PlistValue::fromPlistBytes(bytes);
  if (!value || !value->isDictionary()) return std::nullopt;
  std::map<std::string, std::string> table;
  for (const auto& [key, item] : *value->asDictionary()) {
    // Entries whose value is not a string are skipped rather than failing the table.
    if (const auto* text = item.asString()) table.emplace(key, *text);
  }
  return table;
}

}  // namespace

std::optional<std::map<std::string, std::string>> parseStringsTable(const Data& bytes) {
  const std::string_view raw(reinterpret_cast<const char*>(bytes.bytes()), bytes.size());
  if (raw.starts_with("bplist")) return fromPlist(bytes);
  // UTF-16 XML without a byte-order mark begins with '<' and a zero byte, in either order.
  if (raw.starts_with(std::string_view("<\0", 2)) || raw.starts_with(std::string_view("\0<", 2))) {
    return fromPlist(bytes);
  }
  auto text = textOf(bytes, raw);
  if (!text) return std::nullopt;
  if (isXML(*text)) return fromPlist(bytes);  // the XML reader decodes the bytes itself
  return Parser(*text).parse();
}

}  // namespace platform
