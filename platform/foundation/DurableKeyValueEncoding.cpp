/*
 * Turns a property list value into one run of bytes and back. Encoding walks the value recursively
 * and appends to a caller's string; if any part fails, append() cuts the string back to its old
 * length. Decoding mirrors that walk: a cursor eats the bytes from the front, and nested values
 * recurse on the same cursor, so each read starts where the last one ended. Both sides must agree
 * on tags, widths and order, so a change to one needs the same change in the other.
 */
#include "platform/foundation/DurableKeyValueEncoding.hpp"

#include <bit>
#include <cstring>
#include <limits>

#include "platform/foundation/BinaryPropertyList.hpp"

namespace platform {

namespace {

using Encoding = DurableKeyValueEncoding;

// Lengths and counts are stored in 32 bits; a larger one would be cut short by the cast, so it is
// refused first.
constexpr std::size_t kMaxLength = std::numeric_limits<std::uint32_t>::max();

bool appendValue(const PlistValue& value, std::string& out);

// Writes tag, length, bytes: the string "hi" becomes 05, 02 00 00 00, 68 69, seven bytes in all.
bool appendBytes(std::string& out, Encoding::Tag tag, const void* bytes, std::size_t length) {
  if (length > kMaxLength) return false;
  out.push_back(static_cast<char>(tag));
  Encoding::appendU32(out, static_cast<std::uint32_t>(length));
  out.append(static_cast<const char*>(bytes), length);
  return true;
}

// On false, `out` may hold part of the value, such as an array's tag, count and first elements;
// append() removes it.
bool appendValue(const PlistValue& value, std::string& out) {
  if (const bool* flag = value.asBoolean()) {
    out.push_back(static_cast<char>(*flag ? Encoding::True : Encoding::False));
  } else if (const std::int64_t* integer = value.asInteger()) {
    out.push_back(static_cast<char>(Encoding::Integer));
    // The cast keeps the bit pattern, so -1 is stored as eight FF bytes and the decoder's cast
    // back restores it.
    Encoding::appendU64(out, static_cast<std::uint64_t>(*integer));
  } else if (const double* real = value.asReal()) {
    out.push_back(static_cast<char>(Encoding::Real));
    Encoding::appendU64(out, std::bit_cast<std::uint64_t>(*real));
  } else if (const Date* date = value.asDate()) {
    out.push_back(static_cast<char>(Encoding::Date));
    Encoding::appendU64(out, std::bit_cast<std::uint64_t>(date->timeIntervalSinceReferenceDate()));
  } else if (const std::string* text = value.asString()) {
    return appendBytes(out, Encoding::String, text->data(), text->size());
  } else if (const Data* data = value.asData()) {
    return appendBytes(out, Encoding::Data, data->bytes(), data->size());
  } else if (const PlistValue::Array* array = value.asArray()) {
    if (array->size() > kMaxLength) return false;
    out.push_back(static_cast<char>(Encoding::Array));
    Encoding::appendU32(out, static_cast<std::uint32_t>(array->size()));
    for (const auto& element : *array) {
      if (!appendValue(element, out)) return false;
    }
  } else if (const PlistValue::Dictionary* dictionary = value.asDictionary()) {
    if (dictionary->size() > kMaxLength) return false;
    out.push_back(static_cast<char>(Encoding::Dictionary));
    Encoding::appendU32(out, static_cast<std::uint32_t>(dictionary->size()));
    for (const auto& [key, element] : *dictionary) {
      if (key.size() > kMaxLength) return false;
      // Keys carry no tag, since they are always strings; only the element after them has one.
      Encoding::appendU32(out, static_cast<std::uint32_t>(key.size()));
      out.append(key);
      if (!appendValue(element, out)) return false;
    }
  } else {
    // A kind this form has no tag for travels as a property list of its own.
    const auto bytes = BinaryPropertyList::encode(value, PlistValue::kMaxNestingDepth + 1);
    return bytes && appendBytes(out, Encoding::PropertyList, bytes->bytes(), bytes->size());
  }
  return true;
}

// Reads values from a compact form; every read is checked against the end.
class Decoder {
 public:
  explicit Decoder(std::string_view bytes) : bytes_(bytes) {}

  // Takes one value off the front and leaves the rest for the caller, which is how containers read
  // their elements. An unknown tag or an early end gives nullopt, and that fails every enclosing
  // container too.
  std::optional<PlistValue> value() {
    std::uint8_t tag = 0;
    if (!take(&tag, 1)) return std::nullopt;
    switch (tag) {
      case Encoding::False:
        return PlistValue(false);
      case Encoding::True:
        return PlistValue(true);
      case Encoding::Integer:
      case Encoding::Real:
      case Encoding::Date: {
        std::uint64_t bits = 0;
        if (!take(&bits, 8)) return std::nullopt;
        if (tag == Encoding::Integer) return PlistValue(static_cast<long long>(bits));
        const double seconds = std::bit_cast<double>(bits);
        if (tag == Encoding::Real) return PlistValue(seconds);
        return PlistValue(Date::dateWithTimeIntervalSinceReferenceDate(seconds));
      }
      case Encoding::String:
      case Encoding::Data:
      case Encoding::PropertyList: {
        std::string_view run;
        if (!takeRun(run)) return std::nullopt;
        if (tag == Encoding::String) return PlistValue(std::string(run));
        if (tag == Encoding::Data) return PlistValue(platform::Data(run.data(), run.size()));
        // The same depth limit as on the encoding side, so what was written there is not refused
        // here for its depth.
        return PlistValue::fromPlistBytes(platform::Data(run.data(), run.size()),
                                          PlistValue::kMaxNestingDepth + 1);
      }
      case Encoding::Array: {
        std::uint32_t count = 0;
        // An element takes at least its tag byte, so a count above the bytes left cannot be true:
        // 1000 with 10 bytes left fails here, before reserve() asks for memory.
        if (!take(&count, 4) || count > bytes_.size()) return std::nullopt;
        PlistValue::Array array;
        array.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
          auto element = value();
          if (!element) return std::nullopt;
          array.push_back(std::move(*element));
        }
        return PlistValue(std::move(array));
      }
      case Encoding::Dictionary: {
        std::uint32_t count = 0;
        if (!take(&count, 4)) return std::nullopt;
        PlistValue::Dictionary dictionary;
        for (std::uint32_t i = 0; i < count; ++i) {
          std::string_view key;
          if (!takeRun(key)) return std::nullopt;
          auto element = value();
          if (!element) return std::nullopt;
          // emplace() leaves an existing entry alone, so a repeated key keeps its first value.
          dictionary.emplace(std::string(key), std::move(*element));
        }
        return PlistValue(std::move(dictionary));
      }
      default:
        return std::nullopt;
    }
  }

 private:
  // Copies with memcpy because payloads follow one-byte tags and may be unaligned. A short read
  // consumes nothing.
  bool take(void* out, std::size_t length) {
    if (bytes_.size() < length) return false;
    std::memcpy(out, bytes_.data(), length);
    bytes_.remove_prefix(length);
    return true;
  }
  // `run` points into the input and copies nothing, so callers copy it into the value they build.
  bool takeRun(std::string_view& run) {
    std::uint32_t length = 0;
    if (!take(&length, 4) || bytes_.size() < length) return false;
    run = bytes_.substr(0, length);
    bytes_.remove_prefix(length);
    return true;
  }

  std::string_view bytes_;
};

}  // namespace

bool DurableKeyValueEncoding::append(const PlistValue& value, std::string& out) {
  const std::size_t before = out.size();
  if (appendValue(value, out)) return true;
  out.resize(before);
  return false;
}

// Reads the first value only and does not look at bytes after it.
std::optional<PlistValue> DurableKeyValueEncoding::decode(std::string_view bytes) {
  return Decoder(bytes).value();
}

// Copies the machine's own byte order, as take() does when reading: 258 becomes 02 01 00 00 on a
// little-endian machine.
void DurableKeyValueEncoding::appendU32(std::string& out, std::uint32_t value) {
  char bytes[4];
  std::memcpy(bytes, &value, 4);
  out.append(bytes, 4);
}

void DurableKeyValueEncoding::appendU64(std::string& out, std::uint64_t value) {
  char bytes[8];
  std::memcpy(bytes, &value, 8);
  out.append(bytes, 8);
}

}  // namespace platform
