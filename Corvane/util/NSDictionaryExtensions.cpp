/*
 * Turns a JSON file into a property-list dictionary. The bytes are loaded whole, scanned for
 * bracket depth, parsed, and then converted recursively, with nullopt returned as soon as a step
 * refuses the input. The scan has to come before the conversion, because dictionaryValue and
 * plistValue call each other for nested values and use more stack with each level.
 */
#include "Corvane/util/NSDictionaryExtensions.hpp"

#include "platform/foundation/Data.hpp"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

namespace corvane {

using platform::PlistValue;

namespace {

constexpr int kMaximumNesting = 512;

// True when arrays and objects nest no deeper than kMaximumNesting (brackets inside strings do
// not count). Keeps the recursive conversion below within a bounded stack.
bool nestingWithinLimit(const std::string& text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        // A backslash also consumes the character after it, so an escaped quote does not end the
        // string and a bracket following it stays uncounted.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // Depth 512 still passes; the bracket that would open level 513 fails. Unbalanced or
      // mismatched brackets can pass this scan, since the parser rejects them afterwards.
      if (++depth > kMaximumNesting) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

PlistValue plistValue(const nlohmann::json& json);

PlistValue::Dictionary dictionaryValue(const nlohmann::json& object) {
  PlistValue::Dictionary dictionary;
  for (const auto& [key, member] : object.items()) {
    dictionary.insert_or_assign(key, plistValue(member));
  }
  return dictionary;
}

// The property-list form of a JSON value.
PlistValue plistValue(const nlohmann::json& json) {
  switch (json.type()) {
    case nlohmann::json::value_t::object:
      return PlistValue(dictionaryValue(json));
    case nlohmann::json::value_t::array: {
      PlistValue::Array array;
      array.reserve(json.size());
      for (const auto& element : json) array.push_back(plistValue(element));
      return PlistValue(std::move(array));
    }
    case nlohmann::json::value_t::string:
      return PlistValue(json.get<std::string>());
    case nlohmann::json::value_t::boolean:
      return PlistValue(json.get<bool>());
    case nlohmann::json::value_t::number_integer:
      return PlistValue(static_cast<long long>(json.get<std::int64_t>()));
    case nlohmann::json::value_t::number_unsigned: {
      const auto number = json.get<std::uint64_t>();
      // The parser stores non-negative integers as unsigned, so a plain 5 arrives here and becomes
      // an Integer. 9223372036854775808, one past the signed maximum, becomes a Real; large values
      // may be rounded there.
      if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return PlistValue(static_cast<long long>(number));
      }
      return PlistValue(static_cast<double>(number));
    }
    case nlohmann::json::value_t::number_float:
      return PlistValue(json.get<double>());
    default:
      return PlistValue::null();  // null (nlohmann's binary and discarded are never parsed here)
  }
}

}  // namespace

std::optional<PlistValue::Dictionary> initWithContentsOfJSONFile(const std::string& path) {
  // The error-code overload makes a failed lookup count as absent instead of throwing.
  std::error_code error;
  if (path.empty() || !std::filesystem::exists(path, error)) return std::nullopt;
  const auto data = platform::Data::dataWithContentsOfFile(path);
  if (!data) return std::nullopt;
  const std::string bytes = data->toString();
  if (!nestingWithinLimit(bytes)) return std::nullopt;
  const nlohmann::json json = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return std::nullopt;  // also a parse error (discarded value)
  return dictionaryValue(json);
}

}  // namespace corvane
