#include "platform/foundation/PlistValue.hpp"

#include "platform/foundation/BinaryPropertyList.hpp"
#include "platform/foundation/CharacterClasses.hpp"

#include <plist/plist.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace platform {

namespace {

struct PlistFree {
  void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

std::string takeString(char* text) {
  std::string out = text ? text : "";
  std::free(text);
  return out;
}

// libplist keeps every integer as 64 unsigned bits; ours are signed, so negatives round-trip
// through their two's-complement bits.
plist_t toNode(const PlistValue& value);

// A null has no property-list form (toNode gives no node): it is left out of its container.
plist_t arrayNode(const PlistValue::Array& array) {
  plist_t node = plist_new_array();
  for (const auto& item : array) {
    if (plist_t child = toNode(item)) plist_array_append_item(node, child);
  }
  return node;
}

plist_t dictionaryNode(const PlistValue::Dictionary& dictionary) {
  plist_t node = plist_new_dict();
  for (const auto& [key, item] : dictionary) {
    if (plist_t child = toNode(item)) plist_dict_set_item(node, key.c_str(), child);
  }
  return node;
}

plist_t dateNode(const Date& date) {
  // libplist keeps dates as 32-bit seconds since 2001: dates beyond its range (before 1933 or
  // after 2069) are held at the nearest end rather than overflowing.
  constexpr double kLimit = 2147483647.0;
  double since2001 = date.timeIntervalSinceReferenceDate();
  if (!(since2001 == since2001)) since2001 = 0;  // NaN
  since2001 = std::clamp(since2001, -kLimit, kLimit - 1);
  const double seconds = std::floor(since2001);
  return plist_new_date(static_cast<int32_t>(seconds),
                        static_cast<int32_t>(std::lround((since2001 - seconds) * 1e6)));
}

plist_t toNode(const PlistValue& value) {
  struct Visitor {
    plist_t operator()(bool v) const { return plist_new_bool(v ? 1 : 0); }
    plist_t operator()(std::int64_t v) const { return plist_new_uint(static_cast<uint64_t>(v)); }
    plist_t operator()(double v) const { return plist_new_real(v); }
    plist_t operator()(const std::string& v) const { return plist_new_string(v.c_str()); }
    plist_t operator()(const Data& v) const {
      return plist_new_data(reinterpret_cast<const char*>(v.bytes()), v.size());
    }
    plist_t operator()(const Date& v) const { return dateNode(v); }
    plist_t operator()(const PlistValue::Array& v) const { return arrayNode(v); }
    plist_t operator()(const PlistValue::Dictionary& v) const { return dictionaryNode(v); }
    plist_t operator()(PlistValue::Null) const { return nullptr; }
  };
  return std::visit(Visitor{}, value.storage());
}

std::optional<PlistValue> fromNode(plist_t node, int depth, int maxDepth);

bool startsWith(std::string_view text, std::size_t at, std::string_view prefix) {
  return text.substr(at, prefix.size()) == prefix;
}

// The end of the markup that starts at `at` with `open` and ends with `close`; npos when it
// never ends.
std::size_t skipPast(std::string_view text, std::size_t at, std::string_view open,
                     std::string_view close) {
  const std::size_t end = text.find(close, at + open.size());
  return end == std::string_view::npos ? end : end + close.size();
}

// The end of a declaration such as <!DOCTYPE ...>, whose internal subset may hold '>' in [...].
std::size_t skipDeclaration(std::string_view text, std::size_t at) {
  int brackets = 0;
  for (std::size_t i = at + 2; i < text.size(); ++i) {
    if (text[i] == '[') ++brackets;
    if (text[i] == ']') --brackets;
    if (text[i] == '>' && brackets <= 0) return i + 1;
  }
  return std::string_view::npos;
}

// The position of the '>' that ends the tag starting at `at` ('>' inside quoted attribute values
// does not end it); npos when the tag never ends.
std::size_t tagEnd(std::string_view text, std::size_t at) {
  char quote = 0;
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return std::string_view::npos;
}

// True when a character reference anywhere in `text` names U+0000.
bool referencesNul(std::string_view text) {
  for (std::size_t i = text.find("&#"); i != std::string_view::npos; i = text.find("&#", i + 2)) {
    std::size_t j = i + 2;
    const bool hex = j < text.size() && (text[j] == 'x' || text[j] == 'X');
    if (hex) ++j;
    bool zero = true;
    bool digits = false;
    for (; j < text.size() && std::isxdigit(static_cast<unsigned char>(text[j])); ++j) {
      if (!hex && !ascii::isDigit(static_cast<unsigned char>(text[j]))) break;
      digits = true;
      zero = zero && text[j] == '0';
    }
    if (digits && zero) return true;
  }
  return false;
}

// libplist builds and frees XML trees recursively, and stops the process on text holding NUL.
// This reads the markup the way an XML parser does (comments, CDATA sections, processing
// instructions and declarations open no element; a quoted attribute value may hold '>') and
// refuses input nested deeper than `limit` elements, or holding NUL as a byte or a reference,
// before libplist sees it.
bool isSafeForXMLReader(std::string_view text, int limit) {
  if (text.find('\0') != std::string_view::npos || referencesNul(text)) return false;
  int depth = 0;
  std::size_t i = text.find('<');
  while (i != std::string_view::npos) {
    std::size_t next = 0;
    if (startsWith(text, i, "<!--")) {
      next = skipPast(text, i, "<!--", "-->");
    } else if (startsWith(text, i, "<![CDATA[")) {
      next = skipPast(text, i, "<![CDATA[", "]]>");
    } else if (startsWith(text, i, "<?")) {
      next = skipPast(text, i, "<?", "?>");
    } else if (startsWith(text, i, "<!")) {
      next = skipDeclaration(text, i);
    } else {
      const std::size_t end = tagEnd(text, i);
      if (end == std::string_view::npos) return false;
      if (startsWith(text, i, "</")) {
        --depth;
      } else if (text[end - 1] != '/' && ++depth > limit) {
        return false;
      }
      next = end + 1;
    }
    if (next == std::string_view::npos) return false;
    i = text.find('<', next);
  }
  return true;
}

std::optional<PlistValue> arrayFromNode(plist_t node, int depth, int maxDepth) {
  PlistValue::Array array;
  const uint32_t count = plist_array_get_size(node);
  array.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    auto item = fromNode(plist_array_get_item(node, i), depth + 1, maxDepth);
    if (!item) return std::nullopt;
    array.push_back(std::move(*item));
  }
  return PlistValue(std::move(array));
}

std::optional<PlistValue> dictionaryFromNode(plist_t node, int depth, int maxDepth) {
  PlistValue::Dictionary dictionary;
  plist_dict_iter iter = nullptr;
  plist_dict_new_iter(node, &iter);
  if (iter == nullptr) return PlistValue(std::move(dictionary));
  for (;;) {
    char* key = nullptr;
    plist_t item = nullptr;
    plist_dict_next_item(node, iter, &key, &item);
    if (item == nullptr) {
      std::free(key);
      break;
    }
    std::string name = takeString(key);
    auto value = fromNode(item, depth + 1, maxDepth);
    if (!value) {
      std::free(iter);
      return std::nullopt;
    }
    dictionary.insert_or_assign(std::move(name), std::move(*value));
  }
  std::free(iter);
  return PlistValue(std::move(dictionary));
}

std::optional<PlistValue> fromNode(plist_t node, int depth, int maxDepth) {
  if (node == nullptr || depth > maxDepth) return std::nullopt;
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      uint8_t v = 0;
      plist_get_bool_val(node, &v);
      return PlistValue(v != 0);
    }
    case PLIST_UINT: {
      uint64_t v = 0;
      plist_get_uint_val(node, &v);
      return PlistValue(static_cast<std::int64_t>(v));
    }
    case PLIST_REAL: {
      double v = 0;
      plist_get_real_val(node, &v);
      return PlistValue(v);
    }
    case PLIST_STRING: {
      char* v = nullptr;
      plist_get_string_val(node, &v);
      return PlistValue(takeString(v));
    }
    case PLIST_DATA: {
      char* bytes = nullptr;
      uint64_t length = 0;
      plist_get_data_val(node, &bytes, &length);
      Data data(bytes, static_cast<std::size_t>(length));
      std::free(bytes);
      return PlistValue(std::move(data));
    }
    case PLIST_DATE: {
      int32_t sec = 0, usec = 0;
      plist_get_date_val(node, &sec, &usec);
      return PlistValue(Date::dateWithTimeIntervalSinceReferenceDate(sec + usec / 1e6));
    }
    case PLIST_ARRAY:
      return arrayFromNode(node, depth, maxDepth);
    case PLIST_DICT:
      return dictionaryFromNode(node, depth, maxDepth);
    default:
      return std::nullopt;  // keys, UIDs and nulls are not values of their own here
  }
}

// `value` with every null left out of its arrays and dictionaries (property lists have none).
PlistValue withoutNulls(const PlistValue& value) {
  if (const auto* array = value.asArray()) {
    PlistValue::Array kept;
    for (const auto& item : *array) {
      if (!item.isNull()) kept.push_back(withoutNulls(item));
    }
    return PlistValue(std::move(kept));
  }
  if (const auto* dictionary = value.asDictionary()) {
    PlistValue::Dictionary kept;
    for (const auto& [key, item] : *dictionary) {
      if (!item.isNull()) kept.emplace(key, withoutNulls(item));
    }
    return PlistValue(std::move(kept));
  }
  return value;
}

// The shortest text that reads back as the same double ("2.4", "311", "1e+20"), independent of
// the process's locale.
std::string formatReal(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

}  // namespace

bool PlistValue::containsNull() const {
  if (isNull()) return true;
  if (const auto* array = asArray()) {
    return std::any_of(array->begin(), array->end(),
                       [](const PlistValue& item) { return item.containsNull(); });
  }
  if (const auto* dictionary = asDictionary()) {
    return std::any_of(dictionary->begin(), dictionary->end(),
                       [](const auto& entry) { return entry.second.containsNull(); });
  }
  return false;
}

std::optional<std::int64_t> PlistValue::integerValue() const {
  if (const auto* b = asBoolean()) return *b ? 1 : 0;
  if (const auto* i = asInteger()) return *i;
  if (const auto* r = asReal()) {
    if (std::isnan(*r)) return 0;
    constexpr double kMax = 9223372036854775807.0;
    if (*r >= kMax) return std::numeric_limits<std::int64_t>::max();
    if (*r <= -kMax) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(*r);
  }
  return std::nullopt;
}

std::optional<double> PlistValue::doubleValue() const {
  if (const auto* b = asBoolean()) return *b ? 1.0 : 0.0;
  if (const auto* i = asInteger()) return static_cast<double>(*i);
  if (const auto* r = asReal()) return *r;
  return std::nullopt;
}

std::optional<bool> PlistValue::boolValue() const {
  if (const auto* b = asBoolean()) return *b;
  if (const auto* i = asInteger()) return *i != 0;
  if (const auto* r = asReal()) return *r != 0.0;
  return std::nullopt;
}

std::string PlistValue::description() const {
  struct Visitor {
    std::string operator()(bool v) const { return v ? "1" : "0"; }
    std::string operator()(std::int64_t v) const { return std::to_string(v); }
    std::string operator()(double v) const { return formatReal(v); }
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(const Data& v) const {
      return "{length = " + std::to_string(v.size()) + "}";
    }
    std::string operator()(const Date& v) const { return formatReal(v.timeIntervalSince1970()); }
    std::string operator()(const Array& v) const {
      std::string out = "(";
      for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + v[i].description();
      return out + ")";
    }
    std::string operator()(const Dictionary& v) const {
      std::string out = "{";
      bool first = true;
      for (const auto& [key, item] : v) {
        out += (first ? "" : "; ") + key + " = " + item.description();
        first = false;
      }
      return out + "}";
    }
    std::string operator()(Null) const { return "<null>"; }
  };
  return std::visit(Visitor{}, storage_);
}

std::optional<PlistValue> PlistValue::fromPlistBytes(const Data& bytes, int maxDepth) {
  if (BinaryPropertyList::looksBinary(bytes)) {
    auto list = BinaryPropertyList::parse(bytes);
    if (!list) return std::nullopt;
    BinaryPropertyList::Limits limits;
    limits.maxDepth = maxDepth;
    return list->toValue(limits);
  }
  if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  // The <plist> element wraps the value and a leaf is an element of its own: two levels more.
  const std::string_view text(reinterpret_cast<const char*>(bytes.bytes()), bytes.size());
  if (!isSafeForXMLReader(text, maxDepth + 2)) return std::nullopt;
  plist_t root = nullptr;
  plist_from_memory(reinterpret_cast<const char*>(bytes.bytes()),
                    static_cast<uint32_t>(bytes.size()), &root);
  PlistPtr owner(root);
  return fromNode(root, 0, maxDepth);
}

Data PlistValue::toBinaryPlist() const {
  if (isNull()) return Data();
  if (!containsNull()) return BinaryPropertyList::encode(*this, kMaxNestingDepth).value_or(Data());
  return BinaryPropertyList::encode(withoutNulls(*this), kMaxNestingDepth).value_or(Data());
}

std::string PlistValue::toXMLPlist() const {
  PlistPtr node(toNode(*this));
  if (!node) return std::string();
  char* out = nullptr;
  uint32_t length = 0;
  plist_to_xml(node.get(), &out, &length);
  std::string text(out ? out : "", length);
  plist_to_xml_free(out);
  return text;
}

}  // namespace platform
