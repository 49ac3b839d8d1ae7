/*
 * Gives a property-list value its numeric readings, its readable description and its serialised
 * forms. The readings try each stored kind in turn and give an absent value for a kind they do not
 * convert. Null checks, null removal and descriptions recurse through arrays and dictionaries.
 * Reading and writing bytes is passed on to the binary and XML classes, with nesting limits handed
 * along and nulls removed before binary encoding.
 */
#include "platform/foundation/PlistValue.hpp"

#include "platform/foundation/BinaryPropertyList.hpp"
#include "platform/foundation/PlistText.hpp"
#include "platform/foundation/XMLPropertyListReader.hpp"
#include "platform/foundation/XMLPropertyListWriter.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// `value` with every null left out of its arrays and dictionaries (property lists have none).
PlistValue withoutNulls(const PlistValue& value) {
  // Removing a null moves later array items down, so (1, null, 2) becomes (1, 2); a container
  // holding only nulls stays, but empty. A null passed in directly comes back unchanged, so
  // callers must handle that case.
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

}  // namespace

// Searches at any depth and stops at the first null found; an empty container has none.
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

// Strings give an absent value here even when they hold a number.
std::optional<std::int64_t> PlistValue::integerValue() const {
  if (const auto* b = asBoolean()) return *b ? 1 : 0;
  if (const auto* i = asInteger()) return *i;
  if (asUnsignedInteger()) return std::numeric_limits<std::int64_t>::max();
  if (const auto* r = asReal()) {
    // NaN fails both range comparisons below and would reach the cast, whose result is undefined
    // for it.
    if (std::isnan(*r)) return 0;
    // As a double this constant rounds up to 2^63. Values at or beyond it are clamped, and the
    // largest double below it, 2^63 - 1024, still fits the cast.
    constexpr double kMax = 9223372036854775807.0;
    if (*r >= kMax) return std::numeric_limits<std::int64_t>::max();
    if (*r <= -kMax) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(*r);
  }
  return std::nullopt;
}

std::optional<double> PlistValue::doubleValue() const {
  if (const auto* b = asBoolean()) return *b ? 1.0 : 0.0;
  // Integers beyond 2^53 may be rounded to a neighbouring double.
  if (const auto* i = asInteger()) return static_cast<double>(*i);
  if (const auto* u = asUnsignedInteger()) return static_cast<double>(*u);
  if (const auto* r = asReal()) return *r;
  return std::nullopt;
}

std::optional<bool> PlistValue::boolValue() const {
  if (const auto* b = asBoolean()) return *b;
  if (const auto* i = asInteger()) return *i != 0;
  if (asUnsignedInteger()) return true;  // never zero
  // A fraction counts as true although integerValue truncates it to 0: 0.5 reads as true and 0.
  // NaN reads as true as well, since it differs from zero.
  if (const auto* r = asReal()) return *r != 0.0;
  return std::nullopt;
}

std::string PlistValue::description() const {
  // Strings and keys are written without quotes or escapes and data only as its length, so the
  // text is for people and cannot be read back. An array gives "(1, 2)", a dictionary "{a = 1; b =
  // 2}".
  struct Visitor {
    std::string operator()(bool v) const { return v ? "1" : "0"; }
    std::string operator()(std::int64_t v) const { return std::to_string(v); }
    std::string operator()(std::uint64_t v) const { return std::to_string(v); }
    std::string operator()(double v) const { return plisttext::shortestReal(v); }
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(const Data& v) const {
      return "{length = " + std::to_string(v.size()) + "}";
    }
    std::string operator()(const Date& v) const {
      return plisttext::shortestReal(v.timeIntervalSince1970());
    }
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

std::optional<PlistValue> PlistValue::fromPlistBytes(const Data& bytes, int maxDepth,
                                                     std::string* error) {
  if (!BinaryPropertyList::looksBinary(bytes)) {
    return XMLPropertyListReader::read(bytes, maxDepth, error);
  }
  auto list = BinaryPropertyList::parse(bytes, error);
  if (!list) return std::nullopt;
  BinaryPropertyList::Limits limits;
  // The depth limit applies when the parsed list is turned into a value; parse itself is not given
  // it.
  limits.maxDepth = maxDepth;
  return list->toValue(limits, error);
}

Data PlistValue::toBinaryPlist() const {
  // withoutNulls would return a top-level null as it is, so it is answered here with empty data,
  // the same result as a failed encoding.
  if (isNull()) return Data();
  // The copy made by withoutNulls is avoided when there is nothing to remove.
  if (!containsNull()) return BinaryPropertyList::encode(*this, kMaxNestingDepth).value_or(Data());
  return BinaryPropertyList::encode(withoutNulls(*this), kMaxNestingDepth).value_or(Data());
}

std::string PlistValue::toXMLPlist(std::string* error) const {
  // Unlike toBinaryPlist, this hands the value over with its nulls in place. An empty string means
  // the writer gave no text.
  return XMLPropertyListWriter::write(*this, kMaxNestingDepth, error).value_or(std::string());
}

}  // namespace platform
