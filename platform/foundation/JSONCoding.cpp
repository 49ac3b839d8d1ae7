#include "platform/foundation/JSONCoding.hpp"

#include <cstring>
#include <vector>

namespace platform {

namespace {

std::string typeName(const nlohmann::json& j) {
  if (j.is_number()) return "a number";
  if (j.is_string()) return "a string";
  if (j.is_boolean()) return "a boolean";
  if (j.is_array()) return "an array";
  if (j.is_object()) return "an object";
  if (j.is_null()) return "null";
  return j.type_name();
}

// Throws when any number in the tree is NaN or infinite. Walks with an explicit stack so that
// deeply nested input cannot exhaust the call stack.
void requireFiniteNumbers(const nlohmann::json& tree) {
  std::vector<const nlohmann::json*> pending{&tree};
  while (!pending.empty()) {
    const nlohmann::json* node = pending.back();
    pending.pop_back();
    if (node->is_number_float() && !std::isfinite(node->get<double>()))
      throw EncodingError(EncodingError::Kind::invalidValue,
                          "a non-finite number cannot be written as JSON");
    if (node->is_structured())
      for (const auto& child : *node) pending.push_back(&child);
  }
}

// The platform's encoder writes '/' as "\/". A '/' can only occur inside a string in JSON text,
// so escaping every one keeps the text valid.
std::string escapeSlashes(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '/') out += '\\';
    out += c;
  }
  return out;
}

// Throws unless arrays and objects in the JSON text nest at most kMaximumNestingDepth deep. Checked
// on the bytes before parsing: a deep tree costs tens of bytes per level to build, and copying,
// comparing or writing one recurses once per level, which a few megabytes of '[' would overflow.
void requireBoundedNesting(const std::uint8_t* bytes, std::size_t length) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < length; ++i) {
    const char c = static_cast<char>(bytes[i]);
    if (inString) {
      if (c == '\\') {
        ++i;  // the escaped character cannot end the string
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > JSONDecoder::kMaximumNestingDepth)
        throw DecodingError(DecodingError::Kind::dataCorrupted,
                            "the data is not valid JSON: arrays and objects nest too deeply");
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
}

}  // namespace

void to_json(nlohmann::json& j, const Data& data) { j = data.base64EncodedString(); }

void from_json(const nlohmann::json& j, Data& data) {
  const std::string text = json::decodeValue<std::string>(j);
  auto decoded = Data::fromBase64(text);
  if (!decoded) json::detail::throwDataCorrupted("string is not valid Base64");
  data = std::move(*decoded);
}

void to_json(nlohmann::json& j, const Date& date) {
  j = json::encodeValue(date.timeIntervalSinceReferenceDate());
}

void from_json(const nlohmann::json& j, Date& date) {
  date = Date::dateWithTimeIntervalSinceReferenceDate(json::decodeValue<double>(j));
}

namespace json::detail {

void throwTypeMismatch(const nlohmann::json& j, std::string_view expected) {
  throw DecodingError(DecodingError::Kind::typeMismatch,
                      "expected " + std::string(expected) + " but found " + typeName(j));
}

void throwDataCorrupted(const std::string& message) {
  throw DecodingError(DecodingError::Kind::dataCorrupted, message);
}

double numberValue(const nlohmann::json& j) {
  if (!j.is_number()) throwTypeMismatch(j, "a number");
  return j.get<double>();
}

std::int64_t integralValue(const nlohmann::json& j, std::int64_t min, std::int64_t max) {
  if (!j.is_number()) throwTypeMismatch(j, "a number");
  const auto outOfRange = [&] {
    throwDataCorrupted("number " + j.dump() + " does not fit the integer type");
  };
  if (j.is_number_unsigned()) {
    const auto value = j.get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(max)) outOfRange();
    return static_cast<std::int64_t>(value);
  }
  if (j.is_number_integer()) {
    const auto value = j.get<std::int64_t>();
    if (value < min || value > max) outOfRange();
    return value;
  }
  const double value = j.get<double>();
  if (!std::isfinite(value) || std::trunc(value) != value) outOfRange();
  // 2^63 is exactly representable; anything at or beyond it does not fit an int64.
  if (value < static_cast<double>(min) || value >= -static_cast<double>(min)) outOfRange();
  const auto integral = static_cast<std::int64_t>(value);
  if (integral < min || integral > max) outOfRange();
  return integral;
}

std::uint64_t unsignedValue(const nlohmann::json& j, std::uint64_t max) {
  if (!j.is_number()) throwTypeMismatch(j, "a number");
  const auto outOfRange = [&] {
    throwDataCorrupted("number " + j.dump() + " does not fit the integer type");
  };
  if (j.is_number_unsigned()) {
    const auto value = j.get<std::uint64_t>();
    if (value > max) outOfRange();
    return value;
  }
  if (j.is_number_integer()) {
    const auto value = j.get<std::int64_t>();
    if (value < 0 || static_cast<std::uint64_t>(value) > max) outOfRange();
    return static_cast<std::uint64_t>(value);
  }
  const double value = j.get<double>();
  // 2^64 is exactly representable; anything at or beyond it does not fit a uint64.
  if (!std::isfinite(value) || std::trunc(value) != value || value < 0 ||
      value >= 18446744073709551616.0)
    outOfRange();
  const auto integral = static_cast<std::uint64_t>(value);
  if (integral > max) outOfRange();
  return integral;
}

}  // namespace json::detail

Data JSONEncoder::encodeJSON(const nlohmann::json& tree) const {
  requireFiniteNumbers(tree);
  try {
    return Data::fromString(escapeSlashes(tree.dump()));
  } catch (const nlohmann::json::exception& error) {
    throw EncodingError(EncodingError::Kind::invalidValue, error.what());
  }
}

nlohmann::json JSONDecoder::parse(const Data& data) const {
  // The parser would take a NUL byte for the end of the input and ignore what follows it; JSON
  // text holds no NUL anywhere (inside a string it must be escaped).
  if (data.size() > 0 && std::memchr(data.bytes(), 0, data.size()) != nullptr)
    throw DecodingError(DecodingError::Kind::dataCorrupted,
                        "the data is not valid JSON: it holds a NUL byte");
  requireBoundedNesting(data.bytes(), data.size());
  try {
    const auto* begin = data.bytes();
    return nlohmann::json::parse(begin, begin + data.size());
  } catch (const nlohmann::json::exception& error) {
    throw DecodingError(DecodingError::Kind::dataCorrupted,
                        std::string("the data is not valid JSON: ") + error.what());
  }
}

}  // namespace platform
