/*
 * Decides whether a binary property list can be handed to a tree builder, without building
 * anything itself. isReadableBinaryPlist() runs one Checker over the bytes: header and trailer
 * first, then a recursive walk from the top object. The trailer has to come first, since the table
 * position, widths and object count it yields bound the later reads. The walk keeps one entry per
 * visited object, which exposes cycles and lets a shared object be checked once but charged for
 * each reference.
 */
#include "platform/foundation/BinaryPlistCheck.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace platform {

namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kTrailerSize = 32;
constexpr std::uint64_t kNodeCost = 64;

// Folds bytes in from the most significant, so 01 2C gives 300. The caller has already checked
// that `p` holds `width` bytes; above 8 the first ones would be shifted out.
std::uint64_t readBigEndian(const std::uint8_t* p, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value = (value << 8) | p[i];
  return value;
}

// The parts of one object that the structure check needs.
struct ObjectShape {
  enum class Kind { Scalar, String, Array, Dictionary } kind = Kind::Scalar;
  std::uint64_t payloadCost = 0;
  std::uint64_t count = 0;           // references (arrays) or pairs (dictionaries)
  std::size_t referencesOffset = 0;  // where the references start
};

class Checker {
 public:
  Checker(const std::uint8_t* bytes, std::size_t size, const BinaryPlistLimits& limits)
      : bytes_(bytes), size_(size), limits_(limits) {}

  bool run() {
    if (size_ < kHeaderSize + kTrailerSize + 1 || size_ > limits_.maxBytes) return false;
    if (std::memcmp(bytes_, "bplist00", kHeaderSize) != 0) return false;
    if (!readTrailer()) return false;
    return visit(topObject_, 1);
  }

 private:
  enum class State : std::uint8_t { Visiting, Done };
  // Only reachable objects get an entry, so a file that declares many objects costs nothing more.
  struct Entry {
    State state = State::Visiting;
    std::uint64_t cost = 0;
    // Objects on the longest chain down from this one, itself included; a leaf has 1.
    int height = 1;
  };

  bool readTrailer() {
    const std::uint8_t* trailer = bytes_ + size_ - kTrailerSize;
    offsetWidth_ = trailer[6];
    referenceWidth_ = trailer[7];
    objectCount_ = readBigEndian(trailer + 8, 8);
    topObject_ = readBigEndian(trailer + 16, 8);
    tableOffset_ = readBigEndian(trailer + 24, 8);
    if (offsetWidth_ < 1 || offsetWidth_ > 8 || referenceWidth_ < 1 || referenceWidth_ > 8) {
      return false;
    }
    const std::size_t tableEnd = size_ - kTrailerSize;
    if (tableOffset_ <= kHeaderSize || tableOffset_ >= tableEnd) return false;
    // Dividing the room, rather than multiplying the count, keeps a huge count from wrapping. Once
    // this holds, each table entry lies before the trailer, which objectOffset() relies on.
    if (objectCount_ == 0 || objectCount_ > (tableEnd - tableOffset_) / offsetWidth_) return false;
    // One-byte references can number at most 256 objects. Width 8 is left out because shifting a
    // 64-bit value by 64 is undefined.
    if (referenceWidth_ < 8 && objectCount_ > (std::uint64_t{1} << (8 * referenceWidth_))) {
      return false;
    }
    return topObject_ < objectCount_;
  }

  // Needs an index below objectCount_. An object has to start between the header and the table, so
  // its marker byte can be read without another check.
  std::optional<std::size_t> objectOffset(std::uint64_t index) const {
    const std::uint64_t offset =
        readBigEndian(bytes_ + tableOffset_ + index * offsetWidth_, offsetWidth_);
    if (offset < kHeaderSize || offset >= tableOffset_) return std::nullopt;
    return static_cast<std::size_t>(offset);
  }

  // Bytes left between `position` and the offset table.
  std::size_t available(std::size_t position) const {
    // Without the test a position past the table would wrap to a huge number of bytes left.
    return position <= tableOffset_ ? tableOffset_ - position : 0;
  }

  // The element count of a variable-length object; `position` moves past the count.
  std::optional<std::uint64_t> readCount(std::uint8_t info, std::size_t& position) const {
    // A low nibble below 0xF is the count itself. 0xF means an integer object follows with the
    // real count: 5F 11 01 2C is a text of 300 bytes, and `position` moves on by 3.
    if (info != 0x0F) return info;
    if (available(position) < 1) return std::nullopt;
    const std::uint8_t marker = bytes_[position];
    if ((marker >> 4) != 0x1 || (marker & 0x0F) > 3) return std::nullopt;
    const std::size_t width = std::size_t{1} << (marker & 0x0F);
    if (available(position + 1) < width) return std::nullopt;
    const std::uint64_t count = readBigEndian(bytes_ + position + 1, width);
    position += 1 + width;
    return count;
  }

  std::optional<ObjectShape> readShape(std::size_t offset) const {
    const std::uint8_t marker = bytes_[offset];
    const std::uint8_t type = marker >> 4;
    const std::uint8_t info = marker & 0x0F;
    std::size_t position = offset + 1;
    ObjectShape shape;
    auto fixed = [&](std::size_t width) -> std::optional<ObjectShape> {
      if (available(position) < width) return std::nullopt;
      return shape;
    };
    switch (type) {
      case 0x0:  // only the booleans; null and fill bytes are not values here
        if (info != 0x8 && info != 0x9) return std::nullopt;
        return shape;
      case 0x1:  // integer of 1, 2, 4, 8 or 16 bytes
        if (info > 4) return std::nullopt;
        return fixed(std::size_t{1} << info);
      case 0x2:  // real of 4 or 8 bytes
        if (info != 2 && info != 3) return std::nullopt;
        return fixed(std::size_t{1} << info);
      case 0x3:  // date
        if (info != 3) return std::nullopt;
        return fixed(8);
      case 0x8:  // UID of 1 to 8 bytes
        if (info > 7) return std::nullopt;
        return fixed(std::size_t{info} + 1);
      case 0x4:
      case 0x5:
      case 0x6: {
        auto count = readCount(info, position);
        if (!count) return std::nullopt;
        const std::uint64_t unit = type == 0x6 ? 2 : 1;
        // Compared by division, since an 8-byte count times 2 could wrap and pass.
        if (*count > available(position) / unit) return std::nullopt;
        shape.kind = type == 0x4 ? ObjectShape::Kind::Scalar : ObjectShape::Kind::String;
        // UTF-16 text grows to at most 3 UTF-8 bytes per unit.
        shape.payloadCost = *count * (type == 0x6 ? 3 : 1);
        return shape;
      }
      case 0xA:
      case 0xD: {
        auto count = readCount(info, position);
        if (!count) return std::nullopt;
        const std::uint64_t perEntry = type == 0xD ? 2 * referenceWidth_ : referenceWidth_;
        if (*count > available(position) / perEntry) return std::nullopt;
        shape.kind = type == 0xA ? ObjectShape::Kind::Array : ObjectShape::Kind::Dictionary;
        shape.count = *count;
        shape.referencesOffset = position;
        return shape;
      }
      default:  // sets and unknown markers
        return std::nullopt;
    }
  }

  std::uint64_t reference(const ObjectShape& shape, std::uint64_t i) const {
    return readBigEndian(bytes_ + shape.referencesOffset + i * referenceWidth_, referenceWidth_);
  }

  // Looks only at the marker. The length of the key is checked when addChild() visits it.
  bool isString(std::uint64_t index) {
    if (index >= objectCount_) return false;
    auto offset = objectOffset(index);
    if (!offset) return false;
    const std::uint8_t type = bytes_[*offset] >> 4;
    return type == 0x5 || type == 0x6;
  }

  // Adds an already checked child's cost and height to its parent's entry.
  bool addChild(std::uint64_t index, std::uint64_t child, int depth) {
    if (child >= objectCount_ || !visit(child, depth + 1)) return false;
    const Entry childEntry = entries_.at(child);
    Entry& entry = entries_.at(index);
    // The sum is cut at one past the limit, which is enough to fail. Arrays that each hold the
    // next one twice, down to a boolean, cost 64, 192, 448 and so on: 17 levels come to 16777152
    // and fit the default limit, 18 do not.
    entry.cost = std::min<std::uint64_t>(entry.cost + childEntry.cost, limits_.maxExpandedCost + 1);
    entry.height = std::max(entry.height, childEntry.height + 1);
    return entry.cost <= limits_.maxExpandedCost && entry.height <= limits_.maxDepth;
  }

  bool visit(std::uint64_t index, int depth) {
    if (auto found = entries_.find(index); found != entries_.end()) {
      return found->second.state == State::Done;  // a container reached from inside itself fails
    }
    // Stops the recursion on the way down. An object already Done returns above without this test,
    // so addChild() also bounds the height, which counts the chain beneath a shared object.
    if (depth > limits_.maxDepth) return false;
    auto offset = objectOffset(index);
    if (!offset) return false;
    auto shape = readShape(*offset);
    if (!shape) return false;
    // Creates the entry as Visiting before any child is walked; a child that leads back here then
    // finds it unfinished and fails.
    entries_[index].cost = kNodeCost + shape->payloadCost;
    if (shape->kind == ObjectShape::Kind::Array) {
      for (std::uint64_t i = 0; i < shape->count; ++i) {
        if (!addChild(index, reference(*shape, i), depth)) return false;
      }
    } else if (shape->kind == ObjectShape::Kind::Dictionary) {
      for (std::uint64_t i = 0; i < shape->count; ++i) {
        // All key references come first, then all values: with 3 pairs, key 1 is reference 1 and
        // its value is reference 4.
        const std::uint64_t key = reference(*shape, i);
        if (!isString(key) || !addChild(index, key, depth)) return false;
        if (!addChild(index, reference(*shape, shape->count + i), depth)) return false;
      }
    }
    Entry& entry = entries_.at(index);
    // Covers objects without children, whose cost addChild() has not compared with the limit.
    if (entry.cost > limits_.maxExpandedCost) return false;
    entry.state = State::Done;
    return true;
  }

  const std::uint8_t* bytes_;
  std::size_t size_;
  BinaryPlistLimits limits_;
  std::size_t offsetWidth_ = 0;
  std::size_t referenceWidth_ = 0;
  std::uint64_t objectCount_ = 0;
  std::uint64_t topObject_ = 0;
  std::uint64_t tableOffset_ = 0;
  std::unordered_map<std::uint64_t, Entry> entries_;
};

}  // namespace

bool isReadableBinaryPlist(const std::uint8_t* bytes, std::size_t size,
                           const BinaryPlistLimits& limits) {
  if (bytes == nullptr) return false;
  return Checker(bytes, size, limits).run();
}

}  // namespace platform
