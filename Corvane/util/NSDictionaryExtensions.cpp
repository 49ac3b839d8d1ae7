/*
 * Loads a JSON file and rebuilds its tree as property-list values. The loader turns each failure
 * it checks for into an absent result, then hands the parsed object to two helpers that call each
 * other, one level of nesting per call. They keep no depth count of their own, so the stack they
 * use is bounded only by the parser's nesting limit.
 */
#include "Corvane/util/NSDictionaryExtensions.hpp"

#include "platform/foundation/Data.hpp"
#include "platform/foundation/JSONCoding.hpp"

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

namespace corvane {

using platform::PlistValue;

namespace {

// Declared ahead because objects and their member values convert through each other.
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
    // nlohmann's parser gives non-negative integers this type, so 5 arrives here and -5 in the
    // signed case above.
    case nlohmann::json::value_t::number_unsigned:
      return PlistValue(static_cast<unsigned long long>(json.get<std::uint64_t>()));
    case nlohmann::json::value_t::number_float:
      return PlistValue(json.get<double>());
    default:
      return PlistValue::null();  // null (nlohmann's binary and discarded are never parsed here)
  }
}

}  // namespace

std::optional<PlistValue::Dictionary> initWithContentsOfJSONFile(const std::string& path) {
  std::error_code error;
  // With the error code passed, a failing lookup yields false instead of throwing.
  if (path.empty() || !std::filesystem::exists(path, error)) return std::nullopt;
  const auto data = platform::Data::dataWithContentsOfFile(path);
  if (!data) return std::nullopt;
  // The platform's JSON reader: the whole file must be one JSON value, nested boundedly.
  nlohmann::json json;
  // Only decoding errors become an absent result; any other exception reaches the caller.
  try {
    json = platform::JSONDecoder().parse(*data);
  } catch (const platform::DecodingError&) {
    return std::nullopt;
  }
  // Must precede the conversion: items() also walks arrays, with indices as keys, so [7] would
  // become {"0": 7}.
  if (!json.is_object()) return std::nullopt;
  return dictionaryValue(json);
}

}  // namespace corvane
