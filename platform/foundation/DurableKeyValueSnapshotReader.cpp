#include "platform/foundation/DurableKeyValueSnapshotReader.hpp"

#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "platform/foundation/DurableKeyValueEncoding.hpp"
#include "platform/foundation/DurableKeyValueSnapshot.hpp"
#include "platform/foundation/UTF8.hpp"

namespace platform {

namespace {

using Encoding = DurableKeyValueEncoding;

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kTrailerSize = 32;
// How often a reader of a mapped file hears how far it got (so it can let go of the pages).
constexpr std::uint64_t kEntriesPerWindow = 8192;

// Whether `count` items of `size` bytes fit in `room` bytes (without a division: this is asked
// for every object).
bool fitsTimes(std::uint64_t count, std::uint64_t size, std::uint64_t room) {
  std::uint64_t bytes = 0;
  return !__builtin_mul_overflow(count, size, &bytes) && bytes <= room;
}

// The end of the run of ASCII bytes in [from + i, from + count), eight bytes a step.
std::uint64_t asciiRunEnd(const std::uint8_t* from, std::uint64_t i, std::uint64_t count) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  for (std::uint64_t word = 0; i + 8 <= count; i += 8) {
    std::memcpy(&word, from + i, 8);
    if ((word & kHighBits) != 0) break;
  }
  while (i < count && from[i] < 0x80) ++i;
  return i;
}

class Reader {
 public:
  Reader(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {
    // What the values may cost once converted: as the codec allows a tree, so that objects
    // shared through references cannot make a small file expand without bound.
    budget_ = (16u << 20) + 64 * static_cast<std::uint64_t>(size_);
  }

  bool readInto(DurableKeyValueTable& table, const std::function<void()>& readSoFar) {
    if (!readTrailer()) return false;
    std::uint64_t at = 0;
    if (!objectAt(top_, at) || (bytes_[at] >> 4) != 0xD) return false;
    std::uint64_t count = 0;
    if (!countAt(at, count) || !fitsTimes(count, 2 * refSize_, tableOffset_ - at)) return false;
    table.reserveAppended(count);
    std::string key;
    std::string value;
    for (std::uint64_t i = 0; i < count; ++i) {
      if (readSoFar && i % kEntriesPerWindow == kEntriesPerWindow - 1) readSoFar();
      key.clear();
      value.clear();
      std::uint64_t keyObject = 0;
      std::uint64_t valueObject = 0;
      if (!reference(at + i * refSize_, keyObject) ||
          !reference(at + (count + i) * refSize_, valueObject) || !text(keyObject, key) ||
          !convert(valueObject, 2, value)) {
        return false;
      }
      table.append(key, value);
    }
    return true;
  }

  bool readRecord(std::string& key, std::string& value, bool& removal) {
    if (!readTrailer()) return false;
    std::uint64_t at = 0;
    std::uint64_t count = 0;
    if (!objectAt(top_, at) || (bytes_[at] >> 4) != 0xA || !countAt(at, count) ||
        (count != 1 && count != 2)) {
      return false;
    }
    std::uint64_t keyObject = 0;
    std::uint64_t valueObject = 0;
    if (!reference(at, keyObject) || !text(keyObject, key)) return false;
    removal = count == 1;
    return removal || (reference(at + refSize_, valueObject) && convert(valueObject, 2, value));
  }

 private:
  // A big-endian number `width` bytes wide (1 to 8) at `at`. Read as one word wherever eight
  // bytes from `at` are inside the file (offsets and references are read once per object).
  std::uint64_t bigEndian(std::uint64_t at, unsigned width) const {
    if (at + 8 <= size_) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes_ + at, 8);
      if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
      return width == 8 ? word : word >> (64 - 8 * width);
    }
    std::uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i) value = value << 8 | bytes_[at + i];
    return value;
  }

  bool readTrailer() {
    if (size_ < kHeaderSize + kTrailerSize || std::memcmp(bytes_, "bplist00", 8) != 0) {
      return false;
    }
    const std::uint64_t trailer = size_ - kTrailerSize;
    offsetSize_ = bytes_[trailer + 6];
    refSize_ = bytes_[trailer + 7];
    objects_ = bigEndian(trailer + 8, 8);
    top_ = bigEndian(trailer + 16, 8);
    tableOffset_ = bigEndian(trailer + 24, 8);
    // Any width from 1 to 8 bytes: the writer picks the smallest that fits (3 bytes, say).
    const auto widthOk = [](unsigned w) { return w >= 1 && w <= 8; };
    return widthOk(offsetSize_) && widthOk(refSize_) && top_ < objects_ &&
           tableOffset_ >= kHeaderSize && tableOffset_ <= trailer &&
           fitsTimes(objects_, offsetSize_, trailer - tableOffset_);
  }

  bool objectAt(std::uint64_t object, std::uint64_t& at) const {
    if (object >= objects_) return false;
    at = bigEndian(tableOffset_ + object * offsetSize_, offsetSize_);
    return at >= kHeaderSize && at < tableOffset_;
  }
  bool reference(std::uint64_t at, std::uint64_t& object) const {
    if (at + refSize_ > tableOffset_) return false;
    object = bigEndian(at, refSize_);
    return true;
  }
  // The count of a variable-length object at `at`; moves `at` to its first byte of contents.
  bool countAt(std::uint64_t& at, std::uint64_t& count) const {
    const unsigned info = bytes_[at] & 0x0F;
    ++at;
    if (info != 0x0F) {
      count = info;
      return true;
    }
    if (at >= tableOffset_ || (bytes_[at] >> 4) != 0x1 || (bytes_[at] & 0x0F) > 3) return false;
    const unsigned width = 1u << (bytes_[at] & 0x0F);
    if (at + 1 + width > tableOffset_) return false;
    count = bigEndian(at + 1, width);
    at += 1 + width;
    return true;
  }
  bool fits(std::uint64_t at, std::uint64_t length) const { return length <= tableOffset_ - at; }
  bool spend(std::uint64_t cost) {
    if (cost > budget_) return false;
    budget_ -= cost;
    return true;
  }

  // A string object as UTF-8, appended to `out`: ASCII bytes above 0x7F as Latin-1, as the codec
  // reads them; false for UTF-16 that is not well formed.
  bool text(std::uint64_t object, std::string& out) {
    std::uint64_t at = 0;
    std::uint64_t count = 0;
    if (!objectAt(object, at)) return false;
    const unsigned type = bytes_[at] >> 4;
    if ((type != 0x5 && type != 0x6) || !countAt(at, count)) return false;
    const std::uint64_t unit = type == 0x6 ? 2 : 1;
    if (!fitsTimes(count, unit, tableOffset_ - at) || !spend(count * 3 + 16)) return false;
    if (type == 0x5) {
      // Runs of ASCII copied whole: keys are mostly nothing else.
      const std::uint8_t* from = bytes_ + at;
      for (std::uint64_t i = 0; i < count;) {
        std::uint64_t end = asciiRunEnd(from, i, count);
        out.append(reinterpret_cast<const char*>(from + i), end - i);
        if (end < count) utf8::append(out, from[end++]);
        i = end;
      }
      return true;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
      char32_t unitValue = static_cast<char32_t>(bigEndian(at + 2 * i, 2));
      if (unitValue >= 0xD800 && unitValue <= 0xDBFF && i + 1 < count) {
        const auto low = static_cast<char32_t>(bigEndian(at + 2 * (i + 1), 2));
        if (low < 0xDC00 || low > 0xDFFF) return false;
        unitValue = 0x10000 + ((unitValue - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      } else if (unitValue >= 0xD800 && unitValue <= 0xDFFF) {
        return false;  // unpaired
      }
      utf8::append(out, unitValue);
    }
    return true;
  }

  // The compact form of `object`, at nesting level `depth`, appended to `out`.
  bool convert(std::uint64_t object, int depth, std::string& out) {
    std::uint64_t at = 0;
    if (depth > DurableKeyValueSnapshot::kFileDepth || !objectAt(object, at) || !spend(64)) {
      return false;
    }
    const std::uint8_t marker = bytes_[at];
    const unsigned info = marker & 0x0F;
    switch (marker >> 4) {
      case 0x0:
        if (info != 0x8 && info != 0x9) return false;
        out.push_back(static_cast<char>(info == 0x9 ? Encoding::True : Encoding::False));
        return true;
      case 0x1: {  // 1, 2 and 4 bytes unsigned, 8 signed, 16 either
        if (info > 4 || !fits(at + 1, 1u << info)) return false;
        if (info == 4) return convertWideInteger(at + 1, out);
        out.push_back(static_cast<char>(Encoding::Integer));
        Encoding::appendU64(out, bigEndian(at + 1, 1u << info));
        return true;
      }
      case 0x2: {
        if ((info != 2 && info != 3) || !fits(at + 1, 1u << info)) return false;
        const double real =
            info == 2 ? std::bit_cast<float>(static_cast<std::uint32_t>(bigEndian(at + 1, 4)))
                      : std::bit_cast<double>(bigEndian(at + 1, 8));
        out.push_back(static_cast<char>(Encoding::Real));
        Encoding::appendU64(out, std::bit_cast<std::uint64_t>(real));
        return true;
      }
      case 0x3: {
        if (info != 3 || !fits(at + 1, 8)) return false;
        // Seconds since 2001 in the file and in the compact form alike: copied bit for bit.
        out.push_back(static_cast<char>(Encoding::Date));
        Encoding::appendU64(out, bigEndian(at + 1, 8));
        return true;
      }
      case 0x4: {
        std::uint64_t count = 0;
        if (!countAt(at, count) || !fits(at, count) || count > 0xFFFFFFFFu || !spend(count)) {
          return false;
        }
        out.push_back(static_cast<char>(Encoding::Data));
        Encoding::appendU32(out, static_cast<std::uint32_t>(count));
        out.append(reinterpret_cast<const char*>(bytes_ + at), count);
        return true;
      }
      case 0x5:
      case 0x6: {
        out.push_back(static_cast<char>(Encoding::String));
        const std::size_t lengthAt = out.size();
        Encoding::appendU32(out, 0);
        if (!text(object, out)) return false;
        const std::size_t length = out.size() - lengthAt - 4;
        if (length > 0xFFFFFFFFu) return false;
        const auto length32 = static_cast<std::uint32_t>(length);
        std::memcpy(out.data() + lengthAt, &length32, 4);
        return true;
      }
      case 0xA:
      case 0xD: {
        const bool isDictionary = (marker >> 4) == 0xD;
        std::uint64_t count = 0;
        if (!countAt(at, count) || count > 0xFFFFFFFFu ||
            !fitsTimes(count, (isDictionary ? 2 : 1) * refSize_, tableOffset_ - at)) {
          return false;
        }
        out.push_back(static_cast<char>(isDictionary ? Encoding::Dictionary : Encoding::Array));
        Encoding::appendU32(out, static_cast<std::uint32_t>(count));
        return isDictionary ? convertPairs(at, count, depth, out)
                            : convertElements(at, count, depth, out);
      }
      default:  // null, UIDs, sets, unknown markers: the codec's to judge
        return false;
    }
  }
  // A 16-byte integer: 64 unsigned bits, or a signed one sign-extended; anything wider is the
  // codec's to refuse.
  bool convertWideInteger(std::uint64_t at, std::string& out) {
    const std::uint64_t high = bigEndian(at, 8);
    const std::uint64_t low = bigEndian(at + 8, 8);
    if (high == 0) return Encoding::append(PlistValue(static_cast<unsigned long long>(low)), out);
    if (high != ~std::uint64_t{0} || (low >> 63) == 0) return false;
    out.push_back(static_cast<char>(Encoding::Integer));
    Encoding::appendU64(out, low);
    return true;
  }
  bool convertElements(std::uint64_t at, std::uint64_t count, int depth, std::string& out) {
    for (std::uint64_t i = 0; i < count; ++i) {
      std::uint64_t element = 0;
      if (!reference(at + i * refSize_, element) || !convert(element, depth + 1, out)) {
        return false;
      }
    }
    return true;
  }
  // A dictionary inside a value: its keys sorted and unique, as the value type holds them.
  bool convertPairs(std::uint64_t at, std::uint64_t count, int depth, std::string& out) {
    std::string previous;
    for (std::uint64_t i = 0; i < count; ++i) {
      std::uint64_t keyObject = 0;
      std::uint64_t valueObject = 0;
      std::string key;
      if (!reference(at + i * refSize_, keyObject) ||
          !reference(at + (count + i) * refSize_, valueObject) || !text(keyObject, key) ||
          (i > 0 && !(previous < key))) {
        return false;
      }
      Encoding::appendU32(out, static_cast<std::uint32_t>(key.size()));
      out.append(key);
      if (!convert(valueObject, depth + 1, out)) return false;
      previous = std::move(key);
    }
    return true;
  }

  const std::uint8_t* bytes_;
  std::size_t size_;
  unsigned offsetSize_ = 0;
  unsigned refSize_ = 0;
  std::uint64_t objects_ = 0;
  std::uint64_t top_ = 0;
  std::uint64_t tableOffset_ = 0;
  std::uint64_t budget_ = 0;
};

}  // namespace

bool DurableKeyValueSnapshotReader::read(const Data& bytes, DurableKeyValueTable& into) {
  return read(bytes.bytes(), bytes.size(), into);
}

bool DurableKeyValueSnapshotReader::read(const std::uint8_t* bytes, std::size_t length,
                                         DurableKeyValueTable& into,
                                         const std::function<void()>& readSoFar) {
  return Reader(bytes, length).readInto(into, readSoFar);
}

bool DurableKeyValueSnapshotReader::readRecord(const std::uint8_t* bytes, std::size_t length,
                                               std::string& key, std::string& value,
                                               bool& removal) {
  key.clear();
  value.clear();
  return Reader(bytes, length).readRecord(key, value, removal);
}

}  // namespace platform
