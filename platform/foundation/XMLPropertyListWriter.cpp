/*
 * Turns a property-list value into XML text by walking it recursively and appending to one string
 * that the helpers share. run() puts the header and the closing tag around the tree, write() picks
 * the form for each kind, and the array and dictionary methods call write() again one level
 * deeper. A false return passes straight up through the callers and the half-built text is
 * dropped, so the result is either a whole document or absent with a reason.
 */
#include "platform/foundation/XMLPropertyListWriter.hpp"

#include <string_view>

#include "platform/foundation/PlistText.hpp"
#include "platform/foundation/UTF8.hpp"

namespace platform {

namespace {

// The declared encoding matches the output because appendEscaped() copies well-formed UTF-8
// through unchanged.
constexpr std::string_view kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

// A character XML 1.0 can carry in text: tab, line feed, carriage return, U+0020 and above except
// U+FFFE and U+FFFF (surrogates never decode from well-formed UTF-8).
bool isXMLCharacter(char32_t c) {
  if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
  return c != 0xFFFE && c != 0xFFFF;
}

// Four digits are enough, since the characters refused here are below U+0020 or are U+FFFE and
// U+FFFF; 0x0B gives "U+000B".
std::string hexCode(char32_t c) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "U+";
  for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(c >> shift) & 0xF];
  return text;
}

class Writer {
 public:
  explicit Writer(int maxDepth) : maxDepth_(maxDepth) {}

  std::optional<std::string> run(const PlistValue& value, std::string& error) {
    // write() accepts a null and appends nothing, so without this check a null root would give a
    // plist element with no value.
    if (value.isNull()) {
      error = "null has no property-list form";
      return std::nullopt;
    }
    out_.append(kHeader);
    if (!write(value, 0)) {
      error = problem_;
      return std::nullopt;
    }
    out_.append("</plist>\n");
    return std::move(out_);
  }

 private:
  bool fail(std::string message) {
    problem_ = std::move(message);
    return false;
  }

  void indent(int level) { out_.append(static_cast<std::size_t>(level), '\t'); }

  // The text goes out unescaped, so it must hold no markup characters, as with digits and Base64;
  // strings and keys go through textElement() instead.
  void element(int level, std::string_view name, std::string_view text) {
    indent(level);
    out_.append("<").append(name).append(">").append(text);
    out_.append("</").append(name).append(">\n");
  }

  // Appends `text` escaped for XML; false when XML cannot carry it.
  bool appendEscaped(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
      const std::size_t start = offset;
      // next() moves offset past one character, so start to offset spans its original bytes, which
      // the default case copies.
      const auto scalar = utf8::next(text, offset);
      if (!scalar) return fail("a text is not well-formed UTF-8");
      if (!isXMLCharacter(*scalar))
        return fail("a text holds " + hexCode(*scalar) + ", which XML 1.0 cannot carry");
      switch (*scalar) {
        case '&':
          out_.append("&amp;");
          break;
        case '<':
          out_.append("&lt;");
          break;
        case '>':
          out_.append("&gt;");
          break;
        case '\r':  // a raw carriage return would read back as a line feed
          out_.append("&#13;");
          break;
        default:
          out_.append(text.substr(start, offset - start));
      }
    }
    return true;
  }

  bool textElement(int level, std::string_view name, std::string_view text) {
    indent(level);
    out_.append("<").append(name).append(">");
    if (!appendEscaped(text)) return false;
    out_.append("</").append(name).append(">\n");
    return true;
  }

  // `level` is the number of containers around the value, which serves both as the tab count and
  // as the depth checked in open().
  bool write(const PlistValue& value, int level) {
    switch (value.kind()) {
      case PlistValue::Kind::Boolean:
        indent(level);
        out_.append(*value.asBoolean() ? "<true/>\n" : "<false/>\n");
        return true;
      case PlistValue::Kind::Integer:
        element(level, "integer", std::to_string(*value.asInteger()));
        return true;
      case PlistValue::Kind::UnsignedInteger:
        element(level, "integer", std::to_string(*value.asUnsignedInteger()));
        return true;
      case PlistValue::Kind::Real:
        element(level, "real", plisttext::formatReal(*value.asReal()));
        return true;
      case PlistValue::Kind::String:
        return textElement(level, "string", *value.asString());
      case PlistValue::Kind::Data:
        element(level, "data", value.asData()->base64EncodedString());
        return true;
      case PlistValue::Kind::Date: {
        const auto text = plisttext::formatDate(value.asDate()->timeIntervalSinceReferenceDate());
        if (!text) return fail("a date is not finite or too far from 2001 for the XML form");
        element(level, "date", *text);
        return true;
      }
      case PlistValue::Kind::Array:
        return writeArray(*value.asArray(), level);
      case PlistValue::Kind::Dictionary:
        return writeDictionary(*value.asDictionary(), level);
      case PlistValue::Kind::Null:
        return true;  // left out of its container
    }
    return false;
  }

  // Only containers count against the limit: with a maxDepth of 1, an array at level 0 passes and
  // may hold numbers, but an array inside it is refused. An empty container is complete after this
  // call and must not be closed again.
  bool open(std::string_view name, bool empty, int level) {
    if (level >= maxDepth_) return fail("containers nest deeper than " + std::to_string(maxDepth_));
    indent(level);
    out_.append("<").append(name).append(empty ? "/>\n" : ">\n");
    return true;
  }

  void close(std::string_view name, int level) {
    indent(level);
    out_.append("</").append(name).append(">\n");
  }

  bool writeArray(const PlistValue::Array& array, int level) {
    if (!open("array", array.empty(), level)) return false;
    if (array.empty()) return true;
    // Null items append nothing, so the later ones move up: 1, null, 2 is written as two integers.
    for (const auto& item : array) {
      if (!write(item, level + 1)) return false;
    }
    close("array", level);
    return true;
  }

  bool writeDictionary(const PlistValue::Dictionary& dictionary, int level) {
    if (!open("dict", dictionary.empty(), level)) return false;
    if (dictionary.empty()) return true;
    for (const auto& [key, item] : dictionary) {
      // The null is skipped before its key is written, since a key without a value is refused by
      // the reader.
      if (item.isNull()) continue;
      if (!textElement(level + 1, "key", key) || !write(item, level + 1)) return false;
    }
    close("dict", level);
    return true;
  }

  int maxDepth_;
  std::string out_;
  std::string problem_;
};

}  // namespace

std::optional<std::string> XMLPropertyListWriter::write(const PlistValue& value, int maxDepth,
                                                        std::string* error) {
  std::string problem;
  auto text = Writer(maxDepth).run(value, problem);
  // The caller's string is touched only on failure; after a success it keeps what it held.
  if (!text && error) *error = problem;
  return text;
}

}  // namespace platform
