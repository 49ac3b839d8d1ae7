/*
 * Reads and writes binary property lists in the "bplist00" format. parse checks the trailer, then
 * each object's marker and extent, then the references, before it hands out a list, and the
 * accessors rely on those checks when they read straight from the kept bytes by object number.
 * toValue copies the objects into a PlistValue tree within a depth and a cost limit. Two writers
 * share the append helpers and the trailer: Encoder turns a whole PlistValue into a file, while
 * Writer gathers objects one by one, UIDs included, and lays them out in finish.
 */
#include "platform/foundation/BinaryPropertyList.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "platform/foundation/UTF8.hpp"

namespace platform {

namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kTrailerSize = 32;
// What toValue charges for one node, and the fixed part of its default budget. A 1000-byte file
// may then cost 16777216 + 64 * 1000 = 16841216.
constexpr std::uint64_t kNodeCost = 64;
constexpr std::uint64_t kBaseTreeCost = 16u << 20;

// kFalse and kTrue are whole marker bytes; the others are the high nibble of a marker, whose low
// nibble carries a size or a count.
enum Marker : std::uint8_t {
  kFalse = 0x08,
  kTrue = 0x09,
  kIntegerType = 0x1,
  kRealType = 0x2,
  kDateType = 0x3,
  kDataType = 0x4,
  kASCIIType = 0x5,
  kUTF16Type = 0x6,
  kUIDType = 0x8,
  kArrayType = 0xA,
  kDictionaryType = 0xD,
};

// --- writing helpers -----------------------------------------------------------------------------

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint64_t value, std::size_t width) {
  // The test comes before the decrement, so the unsigned index stops after 0 instead of wrapping.
  // 0x1234 at width 2 gives 0x12, 0x34.
  for (std::size_t i = width; i-- > 0;) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Overwrites `width` bytes that must already exist at `at`, unlike appendBigEndian, which grows
// its vector.
void putBigEndian(std::uint8_t* at, std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    at[i] = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
  }
}

// The fewest bytes that hold `value`: 255 gives 1, 256 gives 2. The width test comes first because
// at width 8 the shift would be by 64 bits, which is undefined.
std::size_t widthFor(std::uint64_t value) {
  std::size_t width = 1;
  while (width < 8 && value >= (std::uint64_t{1} << (8 * width))) ++width;
  return width;
}

// The low nibble of the marker is the power of two of the byte width. 200 becomes 0x10 0xC8, 300
// becomes 0x11 0x01 0x2C, and -1 becomes 0x13 followed by eight 0xFF bytes.
void appendInteger(std::vector<std::uint8_t>& out, std::int64_t value) {
  const auto bits = static_cast<std::uint64_t>(value);
  // Widths of 1, 2 and 4 bytes are read unsigned; negatives and larger values take 8.
  std::uint8_t power = 3;
  if (value >= 0 && bits <= 0xFF) {
    power = 0;
  } else if (value >= 0 && bits <= 0xFFFF) {
    power = 1;
  } else if (value >= 0 && bits <= 0xFFFFFFFFu) {
    power = 2;
  }
  out.push_back(static_cast<std::uint8_t>((kIntegerType << 4) | power));
  appendBigEndian(out, bits, std::size_t{1} << power);
}

// A value of 2^63 or more: 16 bytes, the high half zero (the format's integers are signed).
void appendUnsignedInteger(std::vector<std::uint8_t>& out, std::uint64_t value) {
  // Whatever fits a signed 64-bit integer takes the ordinary form, so the 16-byte form is written
  // only for values that readObject classifies as UnsignedInteger.
  if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    appendInteger(out, static_cast<std::int64_t>(value));
    return;
  }
  out.push_back(static_cast<std::uint8_t>((kIntegerType << 4) | 4));
  appendBigEndian(out, 0, 8);
  appendBigEndian(out, value, 8);
}

// A low nibble of 15 means that the count follows as an integer object, so 14 is the largest count
// held in the marker itself. Data of 14 bytes starts with 0x4E, data of 15 bytes with 0x4F 0x10
// 0x0F.
void appendMarker(std::vector<std::uint8_t>& out, std::uint8_t type, std::uint64_t count) {
  if (count < 15) {
    out.push_back(static_cast<std::uint8_t>((type << 4) | count));
    return;
  }
  out.push_back(static_cast<std::uint8_t>((type << 4) | 0xF));
  appendInteger(out, static_cast<std::int64_t>(count));
}

// The 3 stands for 2^3 = 8 bytes. The bits are copied unchanged, so a negative zero or a NaN keeps
// its exact pattern.
void appendDouble(std::vector<std::uint8_t>& out, std::uint8_t type, double value) {
  out.push_back(static_cast<std::uint8_t>((type << 4) | 3));
  appendBigEndian(out, std::bit_cast<std::uint64_t>(value), 8);
}

// ASCII when every character is, else UTF-16; false when `text` is not well-formed UTF-8.
bool appendString(std::vector<std::uint8_t>& out, std::string_view text) {
  // Empty text passes this test too and becomes an ASCII string of count 0.
  if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) {
    appendMarker(out, kASCIIType, text.size());
    out.insert(out.end(), text.begin(), text.end());
    return true;
  }
  // Checked before the marker is appended, so a refused text leaves `out` unchanged.
  if (!utf8::isValid(text)) return false;
  const std::u16string units = utf8::toUTF16(text);
  // The count is in UTF-16 units, not bytes: "é" is one unit and becomes 0x61 0x00 0xE9. A
  // character outside the basic plane counts as two.
  appendMarker(out, kUTF16Type, units.size());
  for (char16_t unit : units) appendBigEndian(out, unit, 2);
  return true;
}

// Must come after the last object, since the current end of `out` becomes the start of the offset
// table. Each object starts below that position, so a width that holds it holds every offset. The
// trailer is 6 zero bytes, 2 width bytes and three 8-byte numbers, 32 bytes in all, at the places
// where readTrailer looks for them.
void appendTrailer(std::vector<std::uint8_t>& out, const std::vector<std::uint64_t>& offsets,
                   std::size_t referenceWidth, std::uint64_t top) {
  const std::uint64_t tableOffset = out.size();
  const std::size_t offsetWidth = widthFor(tableOffset);
  for (std::uint64_t offset : offsets) appendBigEndian(out, offset, offsetWidth);
  out.insert(out.end(), 6, 0);
  out.push_back(static_cast<std::uint8_t>(offsetWidth));
  out.push_back(static_cast<std::uint8_t>(referenceWidth));
  appendBigEndian(out, offsets.size(), 8);
  appendBigEndian(out, top, 8);
  appendBigEndian(out, tableOffset, 8);
}

// --- encoding a PlistValue -----------------------------------------------------------------------

// One pass over the value writes every object into a body, in the order the objects are numbered:
// a container, then its members depth first (for a dictionary, each key followed by its value).
// References go into 8-byte slots, filled once the member has its number; once the count, and so
// the reference width, is known, a second pass over the body (contiguous memory, not the tree)
// narrows every slot to that width. So each node of the value is visited once, which keeps the
// cost per key flat however large a store's dictionary grows.
class Encoder {
 public:
  explicit Encoder(int maxDepth) : maxDepth_(maxDepth) {}

  // The outermost container has depth 1. When write fails, the partly filled body is dropped with
  // the encoder, so no partial file comes out.
  std::optional<Data> run(const PlistValue& value) {
    if (!write(value, 1)) return std::nullopt;
    return assemble();
  }

 private:
  static constexpr std::size_t kSlotWidth = 8;

  // Gives the next number to the object about to be appended, so it must be called right before
  // the marker is written. Numbers run from 0, and the value passed to run always gets 0.
  std::uint64_t begin() {
    offsets_.push_back(body_.size());
    return offsets_.size() - 1;
  }

  // Room for `count` references; the position of the first.
  std::size_t slots(std::size_t count) {
    const std::size_t at = body_.size();
    const std::size_t first = slots_.size();
    slots_.resize(first + count);
    // The body grows only at its end, so slots_ stays in ascending order, which assemble needs to
    // narrow the slots in one sweep.
    for (std::size_t i = 0; i < count; ++i) slots_[first + i] = at + i * kSlotWidth;
    body_.resize(at + count * kSlotWidth);
    return at;
  }

  // The slot is addressed by its position and not by a pointer, because writing members grows
  // body_ and may move its memory.
  void fill(std::size_t at, std::size_t i, std::uint64_t index) {
    putBigEndian(body_.data() + at + i * kSlotWidth, index, kSlotWidth);
  }

  // Appends `value` and everything below it; false means that the whole encoding fails. Only
  // containers are held to the depth limit: with a limit of 1, an array of integers is written and
  // an array inside an array is refused.
  bool write(const PlistValue& value, int depth) {
    switch (value.kind()) {
      case PlistValue::Kind::Boolean:
        begin();
        body_.push_back(*value.asBoolean() ? kTrue : kFalse);
        return true;
      case PlistValue::Kind::Integer:
        begin();
        appendInteger(body_, *value.asInteger());
        return true;
      case PlistValue::Kind::UnsignedInteger:
        begin();
        appendUnsignedInteger(body_, *value.asUnsignedInteger());
        return true;
      case PlistValue::Kind::Real:
        begin();
        appendDouble(body_, kRealType, *value.asReal());
        return true;
      case PlistValue::Kind::Date:
        begin();
        appendDouble(body_, kDateType, value.asDate()->timeIntervalSinceReferenceDate());
        return true;
      case PlistValue::Kind::String:
        begin();
        return appendString(body_, *value.asString());
      case PlistValue::Kind::Data: {
        begin();
        const Data& bytes = *value.asData();
        appendMarker(body_, kDataType, bytes.size());
        body_.insert(body_.end(), bytes.begin(), bytes.end());
        return true;
      }
      case PlistValue::Kind::Array: {
        if (depth > maxDepth_) return false;
        begin();
        const auto& array = *value.asArray();
        appendMarker(body_, kArrayType, array.size());
        const std::size_t at = slots(array.size());
        for (std::size_t i = 0; i < array.size(); ++i) {
          // The member's number is known before it is written, because a successful write starts
          // by calling begin, which hands out offsets_.size(). Reading it after the write would be
          // too late, as the member may have added objects of its own.
          fill(at, i, offsets_.size());
          if (!write(array[i], depth + 1)) return false;
        }
        return true;
      }
      case PlistValue::Kind::Dictionary: {
        if (depth > maxDepth_) return false;
        begin();
        const auto& dictionary = *value.asDictionary();
        const std::size_t n = dictionary.size();
        appendMarker(body_, kDictionaryType, n);
        // The first n slots hold the keys and the next n the values, although the objects
        // themselves are written as key, value, key, value.
        const std::size_t at = slots(2 * n);
        std::size_t i = 0;
        for (const auto& [key, item] : dictionary) {
          fill(at, i, begin());
          if (!appendString(body_, key)) return false;
          fill(at, n + i, offsets_.size());
          if (!write(item, depth + 1)) return false;
          ++i;
        }
        return true;
      }
      case PlistValue::Kind::Null:
        return false;  // property lists have no null
    }
    return false;
  }

  // The file: the header, the body with every slot narrowed to the reference width (offsets moved
  // by what the slots before them lost), the offset table and the trailer.
  Data assemble() {
    // The largest number to store is one less than the count, so 256 objects still fit 1-byte
    // references and 257 need 2 bytes.
    const std::size_t width = widthFor(offsets_.size() - 1);
    // Each slot shrinks by 8 - width bytes. An array holding one `true` has a body of 1 + 8 + 1 =
    // 10 bytes; with 1-byte references the objects end at 8 + 10 - 7 = 11, and the offsets 0 and 9
    // become 8 and 10.
    const std::size_t objectsEnd =
        kHeaderSize + body_.size() - slots_.size() * (kSlotWidth - width);
    std::vector<std::uint8_t> out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    out.reserve(objectsEnd + offsets_.size() * widthFor(objectsEnd) + kTrailerSize);
    out.resize(objectsEnd);
    std::uint8_t* to = out.data() + kHeaderSize;
    const std::uint8_t* body = body_.data();
    std::size_t slot = 0;
    std::size_t copied = 0;
    // Copies the body up to `end`, narrowing the slots before it.
    auto copyUpTo = [&](std::size_t end) {
      // `slot`, `copied` and `to` carry over between calls, so each call goes on where the last
      // one stopped, and the ends passed in must never decrease.
      for (; slot < slots_.size() && slots_[slot] < end; ++slot) {
        const std::size_t at = slots_[slot];
        std::memcpy(to, body + copied, at - copied);
        to += at - copied;
        putBigEndian(to, readSlot(at), width);
        to += width;
        copied = at + kSlotWidth;
      }
      std::memcpy(to, body + copied, end - copied);
      to += end - copied;
      copied = end;
    };
    // begin recorded the offsets while the body grew, so they ascend as copyUpTo requires. Once
    // everything before an object is copied, `to` stands exactly where that object will start in
    // the file.
    for (std::uint64_t& offset : offsets_) {
      copyUpTo(offset);
      offset = static_cast<std::uint64_t>(to - out.data());
    }
    // Copies what follows the start of the last object, which no later offset would trigger.
    copyUpTo(body_.size());
    appendTrailer(out, offsets_, width, 0);
    return Data(std::move(out));
  }

  std::uint64_t readSlot(std::size_t at) const {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < kSlotWidth; ++i) value = (value << 8) | body_[at + i];
    return value;
  }

  int maxDepth_;
  std::vector<std::uint8_t> body_;
  std::vector<std::uint64_t> offsets_;
  std::vector<std::size_t> slots_;
};

}  // namespace

// --- parsing -------------------------------------------------------------------------------------

bool BinaryPropertyList::looksBinary(const Data& bytes) {
  // Tests the signature without its two version characters. parse wants the full "bplist00" and a
  // sound structure, so it can still refuse bytes that pass here.
  return bytes.size() >= 6 && std::memcmp(bytes.bytes(), "bplist", 6) == 0;
}

// The steps depend on each other: the trailer gives the widths and the object count that
// readObject needs, and checkReferences needs the kinds of all objects. `error` is written only on
// failure.
std::optional<BinaryPropertyList> BinaryPropertyList::parse(Data bytes, std::string* error) {
  BinaryPropertyList list;
  list.bytes_ = std::move(bytes);
  std::string problem;
  auto failed = [&]() -> std::optional<BinaryPropertyList> {
    if (error) *error = problem;
    return std::nullopt;
  };
  // The smallest file has 8 + 1 + 32 = 41 bytes. Testing the size first keeps both this comparison
  // and the trailer reads inside the bytes.
  if (list.bytes_.size() < kHeaderSize + 1 + kTrailerSize ||
      std::memcmp(list.bytes_.bytes(), "bplist00", kHeaderSize) != 0) {
    problem = "not a binary property list";
    return failed();
  }
  if (!list.readTrailer(problem)) return failed();
  for (std::uint64_t i = 0; i < list.objects_.size(); ++i) {
    if (!list.readObject(i, problem)) return failed();
  }
  if (!list.checkReferences(problem)) return failed();
  return list;
}

// Does no bounds check: the caller must know that `width` bytes from `position` lie in the file. A
// width above 8 would push the high bytes out of the result.
std::uint64_t BinaryPropertyList::bigEndian(std::uint64_t position, std::size_t width) const {
  std::uint64_t value = 0;
  const std::uint8_t* p = bytes_.bytes() + position;
  for (std::size_t i = 0; i < width; ++i) value = (value << 8) | p[i];
  return value;
}

std::uint64_t BinaryPropertyList::reference(std::uint64_t position) const {
  return bigEndian(position, referenceWidth_);
}

bool BinaryPropertyList::readTrailer(std::string& error) {
  const std::uint64_t size = bytes_.size();
  const std::uint64_t trailer = size - kTrailerSize;
  offsetWidth_ = bytes_[trailer + 6];
  referenceWidth_ = bytes_[trailer + 7];
  const std::uint64_t objectCount = bigEndian(trailer + 8, 8);
  top_ = bigEndian(trailer + 16, 8);
  tableOffset_ = bigEndian(trailer + 24, 8);
  // Set ahead of the checks, so each refusal below reports it; parse passes it on only when this
  // returns false.
  error = "the trailer is damaged";
  if (offsetWidth_ < 1 || offsetWidth_ > 8 || referenceWidth_ < 1 || referenceWidth_ > 8) {
    return false;
  }
  // The table must start after at least one object byte and no later than the trailer.
  if (tableOffset_ <= kHeaderSize || tableOffset_ > trailer) return false;
  // Dividing the room in the table avoids multiplying an untested count, which could overflow. It
  // also bounds the resize below by the size of the file.
  if (objectCount == 0 || objectCount > (trailer - tableOffset_) / offsetWidth_) return false;
  // The highest object number must fit a reference: with 1 byte, 256 objects pass (255 <= 255) and
  // 257 do not. Width 8 is left out because the shift would be by 64 bits, and it holds any number
  // anyway.
  if (referenceWidth_ < 8 && objectCount - 1 > (std::uint64_t{1} << (8 * referenceWidth_)) - 1) {
    return false;
  }
  if (top_ >= objectCount) return false;
  objects_.resize(objectCount);
  return true;
}

// Checks one object's marker and extent and records its kind, low nibble, count and payload
// position, without decoding the payload. The accessors later read by these fields alone.
bool BinaryPropertyList::readObject(std::uint64_t index, std::string& error) {
  const std::uint64_t offset = bigEndian(tableOffset_ + index * offsetWidth_, offsetWidth_);
  error = "object " + std::to_string(index) + " is damaged";
  if (offset < kHeaderSize || offset >= tableOffset_) return false;
  const std::uint8_t marker = bytes_[offset];
  const std::uint8_t type = marker >> 4;
  const std::uint8_t info = marker & 0x0F;
  Object& object = objects_[index];
  object.info = info;
  object.type = type;
  std::uint64_t position = offset + 1;
  // Room is measured up to the offset table and not to the end of the file, so no payload may
  // reach into the table.
  auto available = [&] { return position <= tableOffset_ ? tableOffset_ - position : 0; };
  // Also records where the payload starts, so it must be called once `position` has moved past any
  // count. fits(0) is used just for that.
  auto fits = [&](std::uint64_t width) {
    object.position = position;
    return available() >= width;
  };
  // The count of a variable-length object: the low nibble, or an integer object after the marker.
  auto readCount = [&]() -> bool {
    // The marker 0x5E means 14 characters; 0x5F 0x10 0x14 means 20, read from the integer object
    // after the marker.
    if (info != 0x0F) {
      object.count = info;
      return true;
    }
    if (available() < 1) return false;
    const std::uint8_t countMarker = bytes_[position];
    // The count must be an integer of 1, 2, 4 or 8 bytes; the 16-byte form is refused.
    if ((countMarker >> 4) != kIntegerType || (countMarker & 0x0F) > 3) return false;
    const std::size_t width = std::size_t{1} << (countMarker & 0x0F);
    ++position;
    if (available() < width) return false;
    object.count = bigEndian(position, width);
    position += width;
    return true;
  };
  switch (type) {
    case 0x0:  // booleans; null and fill bytes are no values
      object.kind = Kind::Boolean;
      return info == 0x8 || info == 0x9;
    case kIntegerType: {
      object.kind = Kind::Integer;
      if (info > 4 || !fits(std::uint64_t{1} << info)) return false;
      if (info < 4) return true;
      // 16 bytes: a signed 64-bit integer (the high half its sign extension), or an unsigned one
      // from 2^63 (the high half zero); nothing wider.
      const std::uint64_t high = bigEndian(position, 8);
      const bool lowTopBit = (bytes_[position + 8] & 0x80) != 0;
      // With the high half zero and the top bit of the low half clear, the value fits a signed
      // integer and stays Integer.
      if (high == 0 && lowTopBit) object.kind = Kind::UnsignedInteger;
      error = "object " + std::to_string(index) + " is an integer beyond 64 bits";
      return high == 0 || (high == ~std::uint64_t{0} && lowTopBit);
    }
    case kRealType:
      object.kind = Kind::Real;
      return (info == 2 || info == 3) && fits(std::uint64_t{1} << info);
    case kDateType:
      object.kind = Kind::Date;
      return info == 3 && fits(8);
    case kUIDType:
      object.kind = Kind::UID;
      // The low nibble of a UID is its byte width less one, not a power of two as for integers and
      // reals.
      return info <= 7 && fits(std::uint64_t{info} + 1);
    case kDataType:
    case kASCIIType:
    case kUTF16Type: {
      object.kind = type == kDataType ? Kind::Data : Kind::String;
      if (!readCount()) return false;
      const std::uint64_t unit = type == kUTF16Type ? 2 : 1;
      // The count comes from the file and may be close to 2^64, so the room is divided rather than
      // the count multiplied.
      return object.count <= available() / unit && fits(0);
    }
    case kArrayType:
    case kDictionaryType: {
      object.kind = type == kArrayType ? Kind::Array : Kind::Dictionary;
      if (!readCount()) return false;
      // A dictionary entry takes two references, one for the key and one for the value.
      const std::uint64_t perEntry = (type == kDictionaryType ? 2 : 1) * referenceWidth_;
      return object.count <= available() / perEntry && fits(0);
    }
    default:  // sets and unknown markers
      return false;
  }
}

// Runs after every object has been read, since a key may refer to an object with a higher number.
// A container that contains itself passes; toValue ends such a loop through its depth and cost
// limits.
bool BinaryPropertyList::checkReferences(std::string& error) const {
  const std::uint64_t objectCount = objects_.size();
  for (std::uint64_t index = 0; index < objectCount; ++index) {
    const Object& object = objects_[index];
    if (object.kind != Kind::Array && object.kind != Kind::Dictionary) continue;
    // Doubling cannot overflow, because readObject has held the count to what fits in the file.
    const std::uint64_t references = object.kind == Kind::Array ? object.count : 2 * object.count;
    for (std::uint64_t i = 0; i < references; ++i) {
      const std::uint64_t target = reference(object.position + i * referenceWidth_);
      const bool isKey = object.kind == Kind::Dictionary && i < object.count;
      if (target >= objectCount || (isKey && objects_[target].kind != Kind::String)) {
        error = "object " + std::to_string(index) + " refers to a missing object or a bad key";
        return false;
      }
    }
  }
  return true;
}

// --- access --------------------------------------------------------------------------------------

bool BinaryPropertyList::booleanValue(std::uint64_t object) const {
  return objects_[object].kind == Kind::Boolean && objects_[object].info == 0x9;
}

// Widths below 8 bytes are read as unsigned, so the single byte 0xFF is 255; 8 bytes of 0xFF give
// -1. An UnsignedInteger object gives 0 here and is read with unsignedIntegerValue.
std::int64_t BinaryPropertyList::integerValue(std::uint64_t object) const {
  const Object& o = objects_[object];
  if (o.kind != Kind::Integer) return 0;
  // In the 16-byte form the low half holds the whole value, as readObject admitted only a high
  // half that merely extends it.
  if (o.info == 4) return static_cast<std::int64_t>(bigEndian(o.position + 8, 8));
  return static_cast<std::int64_t>(bigEndian(o.position, std::size_t{1} << o.info));
}

std::uint64_t BinaryPropertyList::unsignedIntegerValue(std::uint64_t object) const {
  const Object& o = objects_[object];
  return o.kind == Kind::UnsignedInteger ? bigEndian(o.position + 8, 8) : 0;
}

// Serves dates as well, as seconds from the reference date. A low nibble of 2 marks a 4-byte
// float, which only a Real can have, since readObject accepts dates of 8 bytes only.
double BinaryPropertyList::realValue(std::uint64_t object) const {
  const Object& o = objects_[object];
  if (o.kind != Kind::Real && o.kind != Kind::Date) return 0;
  if (o.info == 2) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(bigEndian(o.position, 4)));
  }
  return std::bit_cast<double>(bigEndian(o.position, 8));
}

std::uint64_t BinaryPropertyList::uidValue(std::uint64_t object) const {
  const Object& o = objects_[object];
  return o.kind == Kind::UID ? bigEndian(o.position, std::size_t{o.info} + 1) : 0;
}

std::optional<std::string> BinaryPropertyList::stringValue(std::uint64_t object) const {
  const Object& o = objects_[object];
  if (o.kind != Kind::String) return std::nullopt;
  const std::uint8_t* p = bytes_.bytes() + o.position;
  std::string out;
  if (o.type == kASCIIType) {
    const auto* end = p + o.count;
    if (std::all_of(p, end, [](std::uint8_t c) { return c < 0x80; })) {
      return std::string(reinterpret_cast<const char*>(p), o.count);
    }
    out.reserve(o.count * 2);
    // A byte of 0x80 or more in an ASCII object is taken as the code point of the same number,
    // which needs up to two bytes in UTF-8; hence the doubled reserve.
    for (std::uint64_t i = 0; i < o.count; ++i) utf8::append(out, p[i]);
    return out;
  }
  out.reserve(o.count * 2);
  for (std::uint64_t i = 0; i < o.count; ++i) {
    std::uint32_t unit = (std::uint32_t{p[2 * i]} << 8) | p[2 * i + 1];
    // A low surrogate here has no high one before it, since a proper pair is consumed whole below.
    // Either kind of unpaired surrogate makes the whole string absent.
    if (unit >= 0xDC00 && unit <= 0xDFFF) return std::nullopt;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 >= o.count) return std::nullopt;
      const std::uint32_t low = (std::uint32_t{p[2 * i + 2]} << 8) | p[2 * i + 3];
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      // Joins a pair: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step
      // of `i` skips the low half.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      ++i;
    }
    utf8::append(out, unit);
  }
  return out;
}

bool BinaryPropertyList::stringEquals(std::uint64_t object, std::string_view text) const {
  const Object& o = objects_[object];
  if (o.kind != Kind::String) return false;
  // ASCII objects are compared in place, without building a string, which keeps valueForKey cheap
  // as it tries key after key. UTF-16 objects have to be decoded first.
  if (o.type == kASCIIType) {
    return o.count == text.size() &&
           std::memcmp(bytes_.bytes() + o.position, text.data(), text.size()) == 0 &&
           std::none_of(text.begin(), text.end(), [](char c) { return c & 0x80; });
  }
  auto decoded = stringValue(object);
  return decoded && *decoded == text;
}

// A view into the list's own bytes, not a copy, so it must not outlive them.
std::string_view BinaryPropertyList::dataValue(std::uint64_t object) const {
  const Object& o = objects_[object];
  if (o.kind != Kind::Data) return {};
  return {reinterpret_cast<const char*>(bytes_.bytes() + o.position),
          static_cast<std::size_t>(o.count)};
}

std::uint64_t BinaryPropertyList::count(std::uint64_t object) const {
  const Object& o = objects_[object];
  return o.kind == Kind::Array || o.kind == Kind::Dictionary ? o.count : 0;
}

// Neither the kind nor `i` is checked here or in keyAt and valueAt: `i` must be below
// count(object).
std::uint64_t BinaryPropertyList::element(std::uint64_t object, std::uint64_t i) const {
  return reference(objects_[object].position + i * referenceWidth_);
}

std::uint64_t BinaryPropertyList::keyAt(std::uint64_t object, std::uint64_t i) const {
  return reference(objects_[object].position + i * referenceWidth_);
}

// The values follow all the keys. With 3 entries and 1-byte references, key 0 is at the payload's
// start and value 0 is 3 bytes further on.
std::uint64_t BinaryPropertyList::valueAt(std::uint64_t object, std::uint64_t i) const {
  const Object& o = objects_[object];
  return reference(o.position + (o.count + i) * referenceWidth_);
}

// Scans the keys in file order and returns the first match, so the cost grows with the size of the
// dictionary.
std::optional<std::uint64_t> BinaryPropertyList::valueForKey(std::uint64_t object,
                                                             std::string_view key) const {
  if (objects_[object].kind != Kind::Dictionary) return std::nullopt;
  const std::uint64_t n = objects_[object].count;
  for (std::uint64_t i = 0; i < n; ++i) {
    if (stringEquals(keyAt(object, i), key)) return valueAt(object, i);
  }
  return std::nullopt;
}

// --- building a tree -----------------------------------------------------------------------------

std::optional<PlistValue> BinaryPropertyList::toValue(std::uint64_t object, const Limits& limits,
                                                      std::string* error) const {
  // A maxTreeCost of 0 selects the default budget, which grows with the file. An object is charged
  // again for each reference to it, because the tree holds a copy at each place; that is what
  // stops a small file with heavily shared objects from growing without bound.
  const std::uint64_t budget =
      limits.maxTreeCost ? limits.maxTreeCost : kBaseTreeCost + kNodeCost * bytes_.size();
  std::uint64_t cost = 0;
  std::string problem;
  auto charge = [&](std::uint64_t amount) {
    // Clamping the amount to just above the budget still fails the test below, and under the
    // default budget keeps a huge amount from wrapping the sum.
    cost += std::min<std::uint64_t>(amount, budget + 1);
    if (cost <= budget) return true;
    problem = "the property list expands beyond its budget";
    return false;
  };
  // A scalar object as a value; absent (problem set) for a UID or text that is not well formed.
  auto leaf = [&](std::uint64_t index) -> std::optional<PlistValue> {
    switch (kind(index)) {
      case Kind::Boolean:
        return PlistValue(booleanValue(index));
      case Kind::Integer:
        return PlistValue(static_cast<long long>(integerValue(index)));
      case Kind::UnsignedInteger:
        return PlistValue(static_cast<unsigned long long>(unsignedIntegerValue(index)));
      case Kind::Real:
        return PlistValue(realValue(index));
      case Kind::Date:
        return PlistValue(Date::dateWithTimeIntervalSinceReferenceDate(realValue(index)));
      case Kind::Data: {
        const std::string_view bytes = dataValue(index);
        if (!charge(bytes.size())) return std::nullopt;
        return PlistValue(Data(bytes.data(), bytes.size()));
      }
      case Kind::String: {
        auto text = stringValue(index);
        if (!text) problem = "a string is not well-formed UTF-16";
        if (!text || !charge(text->size())) return std::nullopt;
        return PlistValue(std::move(*text));
      }
      default:
        problem = "a UID is not a property-list value";
        return std::nullopt;
    }
  };
  // A container under construction. `key` holds the key of the member being built, and it waits
  // there while a nested container is finished on the frames above.
  struct Frame {
    std::uint64_t object;
    std::uint64_t next = 0;
    PlistValue::Array array;
    PlistValue::Dictionary dictionary;
    std::string key;
  };
  std::vector<Frame> stack;
  auto open = [&](std::uint64_t index) -> bool {
    // The stack size is the number of containers already open, so a maxDepth of 1 allows a flat
    // container, and 0 or less allows none.
    if (stack.size() >= static_cast<std::size_t>(std::max(limits.maxDepth, 0))) {
      problem = "containers nest too deeply";
      return false;
    }
    const std::uint64_t n = count(index);
    // Charges for all members before memory is reserved for them. An array of three booleans costs
    // 64 for itself and 3 * 64 here, 256 in total; a dictionary pays for a key and a value per
    // entry, plus the bytes of each key later.
    if (!charge(kNodeCost * (kind(index) == Kind::Dictionary ? 2 * n : n))) return false;
    stack.push_back(Frame{index, 0, {}, {}, {}});
    if (kind(index) == Kind::Array) stack.back().array.reserve(n);
    return true;
  };
  auto fail = [&]() -> std::optional<PlistValue> {
    if (error) *error = problem;
    return std::nullopt;
  };
  // Appends a finished member to the container on top of the stack.
  auto attach = [&](PlistValue member) {
    Frame& parent = stack.back();
    if (kind(parent.object) == Kind::Array) {
      parent.array.push_back(std::move(member));
    } else {
      // When a dictionary repeats a key, the later entry replaces the earlier one.
      parent.dictionary.insert_or_assign(std::move(parent.key), std::move(member));
    }
  };

  if (kind(object) != Kind::Array && kind(object) != Kind::Dictionary) {
    if (!charge(kNodeCost)) return fail();
    auto value = leaf(object);
    return value ? value : fail();
  }
  if (!charge(kNodeCost) || !open(object)) return fail();
  // Walks the tree with its own stack instead of recursion, so deep nesting in a file does not use
  // up the call stack. Each round either closes the top container or handles its next member.
  for (;;) {
    Frame& frame = stack.back();
    const std::uint64_t n = count(frame.object);
    if (frame.next == n) {
      // The contents are moved out before pop_back destroys the frame. The parent is then on top,
      // its `key` still set for attach.
      PlistValue done = kind(frame.object) == Kind::Array ? PlistValue(std::move(frame.array))
                                                          : PlistValue(std::move(frame.dictionary));
      stack.pop_back();
      if (stack.empty()) return done;
      attach(std::move(done));
      continue;
    }
    // Advanced before the member is handled, so the walk resumes at the following member when a
    // nested container closes.
    const std::uint64_t i = frame.next++;
    std::uint64_t member = 0;
    if (kind(frame.object) == Kind::Array) {
      member = element(frame.object, i);
    } else {
      auto key = stringValue(keyAt(frame.object, i));
      if (!key) {
        problem = "a key is not well-formed UTF-16";
        return fail();
      }
      if (!charge(key->size())) return fail();
      frame.key = std::move(*key);
      member = valueAt(frame.object, i);
    }
    if (kind(member) == Kind::Array || kind(member) == Kind::Dictionary) {
      // open may move the stack's memory, which leaves `frame` dangling; the loop starts over and
      // takes the top frame afresh.
      if (!open(member)) return fail();
      continue;
    }
    auto value = leaf(member);
    if (!value) return fail();
    attach(std::move(*value));
  }
}

// --- writing -------------------------------------------------------------------------------------

std::optional<Data> BinaryPropertyList::encode(const PlistValue& value, int maxDepth) {
  return Encoder(maxDepth).run(value);
}

// An object's number is its place in the order of adding, starting at 0. Containers keep their
// members as plain numbers, since the width of a reference is known only in finish.
std::uint64_t BinaryPropertyList::Writer::add(Pending pending) {
  objects_.push_back(std::move(pending));
  return objects_.size() - 1;
}

std::uint64_t BinaryPropertyList::Writer::addBoolean(bool value) {
  return add({{value ? kTrue : kFalse}, {}});
}

std::uint64_t BinaryPropertyList::Writer::addInteger(std::int64_t value) {
  Pending pending;
  appendInteger(pending.head, value);
  return add(std::move(pending));
}

std::uint64_t BinaryPropertyList::Writer::addUnsignedInteger(std::uint64_t value) {
  Pending pending;
  appendUnsignedInteger(pending.head, value);
  return add(std::move(pending));
}

std::uint64_t BinaryPropertyList::Writer::addReal(double value) {
  Pending pending;
  appendDouble(pending.head, kRealType, value);
  return add(std::move(pending));
}

std::uint64_t BinaryPropertyList::Writer::addUID(std::uint64_t value) {
  Pending pending;
  const std::size_t width = widthFor(value);
  // The low nibble stores width - 1: the UID 5 becomes 0x80 0x05, and 300 becomes 0x81 0x01 0x2C.
  pending.head.push_back(static_cast<std::uint8_t>((kUIDType << 4) | (width - 1)));
  appendBigEndian(pending.head, value, width);
  return add(std::move(pending));
}

std::optional<std::uint64_t> BinaryPropertyList::Writer::addString(std::string_view text) {
  Pending pending;
  // Refused text adds no object and uses up no number.
  if (!appendString(pending.head, text)) return std::nullopt;
  return add(std::move(pending));
}

std::uint64_t BinaryPropertyList::Writer::addData(std::string_view bytes) {
  Pending pending;
  appendMarker(pending.head, kDataType, bytes.size());
  pending.head.insert(pending.head.end(), bytes.begin(), bytes.end());
  return add(std::move(pending));
}

// The members must be numbers given out by this writer. The same number may appear in several
// containers, which then share one object in the file.
std::uint64_t BinaryPropertyList::Writer::addArray(const std::vector<std::uint64_t>& members) {
  Pending pending;
  appendMarker(pending.head, kArrayType, members.size());
  pending.references = members;
  return add(std::move(pending));
}

// `keys` and `values` must be equally long and in matching order: the marker counts only the keys,
// and readers find value i that many references after key i. The keys must be string objects, or
// parse will refuse the file.
std::uint64_t BinaryPropertyList::Writer::addDictionary(const std::vector<std::uint64_t>& keys,
                                                        const std::vector<std::uint64_t>& values) {
  Pending pending;
  appendMarker(pending.head, kDictionaryType, keys.size());
  pending.references = keys;
  pending.references.insert(pending.references.end(), values.begin(), values.end());
  return add(std::move(pending));
}

// Writes the objects in the order they were added, now that the count fixes the reference width.
// `top` must be the number of an added object, since readTrailer refuses one outside the table.
// The writer is left unchanged.
Data BinaryPropertyList::Writer::finish(std::uint64_t top) const {
  const std::size_t referenceWidth = widthFor(objects_.empty() ? 0 : objects_.size() - 1);
  std::vector<std::uint8_t> out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
  std::vector<std::uint64_t> offsets;
  offsets.reserve(objects_.size());
  for (const Pending& object : objects_) {
    offsets.push_back(out.size());
    out.insert(out.end(), object.head.begin(), object.head.end());
    for (std::uint64_t reference : object.references) {
      appendBigEndian(out, reference, referenceWidth);
    }
  }
  appendTrailer(out, offsets, referenceWidth, top);
  return Data(std::move(out));
}

}  // namespace platform
