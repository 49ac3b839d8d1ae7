/*
 * Checks that property lists survive encoding to the binary format and reading back, and that
 * malformed bytes are turned down. Valid input goes from a PlistValue through encode and then
 * decode, which joins parse, the structural check, to toValue, the conversion into values.
 * Hand-made input comes from singleObject and fileOf, which wrap raw object bytes in a header, an
 * offset table and a trailer, so a test can choose the exact bytes that are wrong. Tests that care
 * which stage refuses call parse directly. The last test hands an encoded file to Python's
 * plistlib as an independent reader.
 */
#include "platform/foundation/BinaryPropertyList.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

#include "tests/support/Printers.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace platform {
namespace {

using corvane::testing::TemporaryDirectory;

// An empty result means that either parse or toValue refused, without telling which. The limits
// reach toValue only, as parse takes none here.
std::optional<PlistValue> decode(const Data& bytes, BinaryPropertyList::Limits limits = {}) {
  auto list = BinaryPropertyList::parse(bytes);
  if (!list) return std::nullopt;
  return list->toValue(limits);
}

Date since1970(double seconds) { return Date::dateWithTimeIntervalSince1970(seconds); }

// Every kind at its extremes: what a store keeps must come back bit for bit.
PlistValue extremes() {
  PlistValue::Array nested{PlistValue::Array{}};
  // Each pass wraps the previous array as the first element of a new one, beside the pass number.
  // The explicit PlistValue makes it a nested element. Forty passes stay far below the default
  // depth limit of 512 levels.
  for (int i = 0; i < 40; ++i) nested = PlistValue::Array{PlistValue(nested), i};
  return PlistValue::Dictionary{
      {"int.min", std::numeric_limits<std::int64_t>::min()},
      {"int.max", std::numeric_limits<std::int64_t>::max()},
      {"int.2^32", std::int64_t{1} << 32},
      {"int.-1", -1},
      {"int.255", 255},
      {"int.65536", 65536},
      {"real.max", std::numeric_limits<double>::max()},
      {"real.denormal", std::numeric_limits<double>::denorm_min()},
      {"real.-0", -0.0},
      {"real.inf", std::numeric_limits<double>::infinity()},
      {"date.1900", since1970(-2208988800.0)},
      {"date.3000", since1970(32503680000.0)},
      {"date.-1.5", since1970(-1.5)},
      {"date.fraction", since1970(946684800.75)},
      {"date.2100", since1970(4102444800.0)},
      {"text.nul", std::string("a\0b", 3)},
      {"text.U+10FFFF", "\xF4\x8F\xBF\xBF"},
      {"text.mixed", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {std::string("key\0nul", 7), "value"},
      {"\xC3\xA9t\xC3\xA9", "non-ASCII key"},
      {"data", Data{0x00, 0xFF, 0x00}},
      {"empty", PlistValue::Dictionary{}},
      {"nested", nested},
      {"bool", false},
      {"long", std::string(70000, 'x')},
  };
}

TEST(BinaryPropertyList, EveryKindRoundTripsExactly) {
  const PlistValue value = extremes();
  const auto bytes = BinaryPropertyList::encode(value);
  ASSERT_TRUE(bytes);
  const auto back = decode(*bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, value);
  // NaN compares unequal to itself: check its bits instead.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto nanBack = decode(*BinaryPropertyList::encode(PlistValue(nan)));
  ASSERT_TRUE(nanBack && nanBack->asReal());
  EXPECT_TRUE(std::isnan(*nanBack->asReal()));
}

TEST(BinaryPropertyList, WideContainersAndManyObjectsUseWideReferences) {
  // 70000 entries exceed 65536, so two bytes can number neither the entries nor the objects they
  // refer to.
  PlistValue::Dictionary wide;
  for (int i = 0; i < 70000; ++i) wide["k" + std::to_string(i)] = i;
  const auto bytes = BinaryPropertyList::encode(PlistValue(wide));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(decode(*bytes), PlistValue(wide));
}

TEST(BinaryPropertyList, DepthIsBoundedOnBothSides) {
  // Wraps the integer 1 in the given number of arrays: two levels give [[1]]. The innermost
  // integer is not counted as a level.
  auto nestedArrays = [](int levels) {
    PlistValue value = 1;
    for (int i = 0; i < levels; ++i) value = PlistValue::Array{value};
    return value;
  };
  const auto atLimit = BinaryPropertyList::encode(nestedArrays(512));
  ASSERT_TRUE(atLimit);
  // The limit is inclusive: 512 levels pass in both directions, and 513 is the first depth refused
  // by default.
  EXPECT_EQ(decode(*atLimit), nestedArrays(512));
  EXPECT_FALSE(BinaryPropertyList::encode(nestedArrays(513)));
  // The second argument raises the encoder's own limit, which is the way to get a file too deep
  // for the reader's default.
  const auto deeper = BinaryPropertyList::encode(nestedArrays(513), 513);
  ASSERT_TRUE(deeper);
  EXPECT_FALSE(decode(*deeper));
  BinaryPropertyList::Limits roomier;
  roomier.maxDepth = 513;
  // The same bytes read once maxDepth is raised, so the refusal above came from toValue's limit
  // and not from a malformed file.
  EXPECT_EQ(decode(*deeper, roomier), nestedArrays(513));
}

TEST(BinaryPropertyList, TextThatIsNotUTF8IsNotWritten) {
  // In order: a byte that UTF-8 never uses, an overlong form of NUL, the surrogate U+D800, a code
  // point just above U+10FFFF, and a three-byte sequence cut after two bytes.
  for (const char* bad : {"\xFF", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "ab\xE2\x82"}) {
    EXPECT_FALSE(BinaryPropertyList::encode(PlistValue(bad))) << bad;
    // Keys are written as text too, so they must meet the same rule as values.
    EXPECT_FALSE(BinaryPropertyList::encode(PlistValue::Dictionary{{bad, 1}})) << bad;
  }
}

// A one-object file holding `object` (marker and payload) as its top object.
Data singleObject(std::vector<std::uint8_t> object) {
  std::vector<std::uint8_t> bytes{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
  bytes.insert(bytes.end(), object.begin(), object.end());
  // The offset table follows the object, so a two-byte object puts it at 8 + 2 = 10. The trailer
  // gets this offset as a single byte, so the object may take at most 247 bytes.
  const auto table = static_cast<std::uint8_t>(bytes.size());
  // The table's only entry: the object starts right after the eight-byte header.
  bytes.push_back(8);
  // Bytes 6 and 7 give the widths of offsets and references. Three big-endian 64-bit numbers
  // follow: object count, top object and table offset. Small values therefore go in the last byte
  // of each, at 15, 23 and 31; the top object stays 0.
  std::vector<std::uint8_t> trailer(32, 0);
  trailer[6] = 1;
  trailer[7] = 1;
  trailer[15] = 1;
  trailer[31] = table;
  bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  return Data(std::move(bytes));
}

TEST(BinaryPropertyList, ForeignTextAndIntegerForms) {
  // ASCII objects with bytes above 0x7F read as Latin-1: two such keys stay two keys.
  EXPECT_EQ(decode(singleObject({0x52, 'a', 0xE9})), PlistValue("a\xC3\xA9"));
  // UTF-16 with a surrogate pair, and with a lone surrogate (not text).
  EXPECT_EQ(decode(singleObject({0x62, 0xD8, 0x3D, 0xDE, 0x00})), PlistValue("\xF0\x9F\x98\x80"));
  EXPECT_FALSE(decode(singleObject({0x61, 0xD8, 0x3D})));
  // 16-byte integers: within 64 signed bits they read; beyond, the file is refused.
  std::vector<std::uint8_t> minusOne(17, 0xFF);
  // The low four bits of an integer marker are a power of two: 0x14 announces 2^4 = 16 payload
  // bytes, which with the marker makes 17.
  minusOne[0] = 0x14;
  EXPECT_EQ(decode(singleObject(minusOne)), PlistValue(-1));
  std::vector<std::uint8_t> twoTo64(17, 0);
  twoTo64[0] = 0x14;
  // Index 0 is the marker, so index 8 is the last byte of the high half. Setting it to 1 makes the
  // number 2^64.
  twoTo64[8] = 1;
  EXPECT_FALSE(BinaryPropertyList::parse(singleObject(twoTo64)));
  // 4-byte reals widen exactly.
  EXPECT_EQ(decode(singleObject({0x22, 0x3F, 0xC0, 0x00, 0x00})), PlistValue(1.5));
}

TEST(BinaryPropertyList, MalformedInputIsAnErrorNeverACrash) {
  auto sample = *extremes().asDictionary();
  // The loops below visit every byte and decode three times for each, so the 70000-character text
  // would multiply their work.
  sample.erase("long");
  const Data good = *BinaryPropertyList::encode(PlistValue(sample));
  // Every truncation and every single-byte change: each either reads or fails cleanly.
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    // Each cut loses at least the end of the 32-byte trailer, so parse itself must refuse; the
    // uncut file is not among the cases.
    EXPECT_FALSE(BinaryPropertyList::parse(Data(good.bytes(), cut))) << cut;
  }
  for (std::size_t at = 0; at < good.size(); ++at) {
    std::vector<std::uint8_t> bytes = good.vector();
    // The masks change the lowest bit, the highest bit and all bits. Applying the same mask again
    // restores the byte, so just one byte differs from the good file at a time.
    for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
      bytes[at] ^= flip;
      // The result is dropped because some changes still give a readable file, such as another
      // letter in a text. The call only has to return.
      static_cast<void>(decode(Data(bytes)));
      bytes[at] ^= flip;
    }
  }
  // The object is number 0 of a one-object file. So 0xA1 0x05 refers to an object 5 that does not
  // exist, 0xD1 0x00 0x00 uses the dictionary as its own key, and 0x5F 0x10 0xFF announces 255
  // characters where one follows.
  const std::vector<std::pair<std::string, Data>> cases{
      {"null object", singleObject({0x00})},
      {"set", singleObject({0xC0})},
      {"unknown marker", singleObject({0x70})},
      {"string past the table", singleObject({0x5F, 0x10, 0xFF, 'a'})},
      {"array member missing", singleObject({0xA1, 0x05})},
      {"dictionary key not a string", singleObject({0xD1, 0x00, 0x00})},
      {"count of the wrong type", singleObject({0x5F, 0x50})},
  };
  for (const auto& [name, bytes] : cases) EXPECT_FALSE(decode(bytes)) << name;
  // A UID is no property-list value, though the file is well formed.
  EXPECT_TRUE(BinaryPropertyList::parse(singleObject({0x80, 0x01})));
  EXPECT_FALSE(decode(singleObject({0x80, 0x01})));
}

// A file of `objects` (each a marker and its payload; 1-byte offsets and references), with `top`
// as its top object.
std::vector<std::uint8_t> fileOf(const std::vector<std::vector<std::uint8_t>>& objects,
                                 std::uint8_t top = 0) {
  std::vector<std::uint8_t> bytes{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
  std::vector<std::uint8_t> offsets;
  for (const auto& object : objects) {
    // Taken before the object is appended, so it is where the object starts. Objects of two bytes
    // and one byte get offsets 8 and 10, and the table lands at 11.
    offsets.push_back(static_cast<std::uint8_t>(bytes.size()));
    bytes.insert(bytes.end(), object.begin(), object.end());
  }
  const auto table = static_cast<std::uint8_t>(bytes.size());
  bytes.insert(bytes.end(), offsets.begin(), offsets.end());
  std::vector<std::uint8_t> trailer(32, 0);
  trailer[6] = 1;
  trailer[7] = 1;
  trailer[15] = static_cast<std::uint8_t>(objects.size());
  // Written unchecked, so a test can name a top object that does not exist.
  trailer[23] = top;
  trailer[31] = table;
  bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  return bytes;
}

// A 16-byte integer object of the two halves.
std::vector<std::uint8_t> wideInteger(std::uint64_t high, std::uint64_t low) {
  std::vector<std::uint8_t> object{0x14};
  for (std::uint64_t half : {high, low}) {
    // Most significant byte first, as the format is big-endian: the halves 1 and 0 give seven zero
    // bytes, a 1 and eight more zeros.
    for (int shift = 56; shift >= 0; shift -= 8)
      object.push_back(static_cast<std::uint8_t>(half >> shift));
  }
  return object;
}

TEST(BinaryPropertyList, SixteenByteIntegersHoldSignedAndUnsignedSixtyFourBits) {
  constexpr std::uint64_t kOnes = ~std::uint64_t{0};
  // Above the largest signed 64-bit integer, so it reads correctly only as unsigned.
  constexpr std::uint64_t kSample = (std::uint64_t{1} << 63) + 44;
  // An absent value marks a number that must be refused. A high half of zero allows any low half,
  // read as unsigned; a high half of all ones needs the top bit of the low half set, or the number
  // lies below the signed 64-bit range.
  const std::vector<std::pair<std::vector<std::uint8_t>, std::optional<PlistValue>>> cases{
      {wideInteger(0, kSample), PlistValue(kSample)},
      {wideInteger(0, kOnes), PlistValue(kOnes)},
      {wideInteger(0, 5), PlistValue(5)},
      {wideInteger(kOnes, kOnes), PlistValue(-1)},
      {wideInteger(kOnes, std::uint64_t{1} << 63),
       PlistValue(std::numeric_limits<std::int64_t>::min())},
      {wideInteger(kOnes, 5), std::nullopt},  // high half all ones, low half positive
      {wideInteger(1, 0), std::nullopt},      // 2^64
      {wideInteger(0x8000000000000000u, 0), std::nullopt},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Data file = singleObject(cases[i].first);
    EXPECT_EQ(decode(file), cases[i].second) << i;
    // parse has to reach the same verdict as decode, so an integer out of range is refused before
    // any conversion.
    EXPECT_EQ(BinaryPropertyList::parse(file).has_value(), cases[i].second.has_value()) << i;
  }
  EXPECT_TRUE(decode(singleObject(wideInteger(0, kSample)))->isUnsignedInteger());
  // A file holding one such value among others reads whole and writes back the same.
  const PlistValue sample =
      PlistValue::Dictionary{{"big", PlistValue(kSample)}, {"max", PlistValue(kOnes)}, {"n", -2}};
  const auto bytes = BinaryPropertyList::encode(sample);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(decode(*bytes), sample);
  EXPECT_EQ(PlistValue(std::uint64_t{7}), PlistValue(7));  // one kind for each number
}

TEST(BinaryPropertyList, StructuralFaultsAreRefusedByTheCheck) {
  const std::vector<std::vector<std::uint8_t>> pair{{0xA1, 0x01}, {0x09}};  // [true]
  // The unmodified file must read first; otherwise the refusals below could have a cause other
  // than the byte each case changes.
  ASSERT_EQ(decode(Data(fileOf(pair))), PlistValue(PlistValue::Array{true}));
  // Header 8, objects 3 and table 2 put the trailer at 13; its last byte gives the table's offset,
  // 11.
  const std::size_t trailer = fileOf(pair).size() - 32;
  const std::size_t table = fileOf(pair)[trailer + 31];

  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases;
  cases.emplace_back("top object equal to the count", fileOf(pair, 2));
  auto intoTable = fileOf(pair);
  // Entry 1 changes from 10 to 11, one past the last object byte.
  intoTable[table + 1] = static_cast<std::uint8_t>(table);  // object 1 at the table itself
  cases.emplace_back("offset into the offset table", intoTable);
  auto tooMany = fileOf(pair);
  tooMany[trailer + 15] = 3;  // a third offset would be the trailer's first (unused) byte...
  tooMany[trailer] = 8;       // ...which names a real object
  cases.emplace_back("count beyond the offset table", tooMany);
  // The 3 in the marker counts 16-bit units, so six bytes are needed, but only four come before
  // the table.
  cases.emplace_back("UTF-16 length counted in bytes", fileOf({{0x63, 0x00, 'a', 0x00, 'b'}}));
  cases.emplace_back("dictionary key that is no string",
                     fileOf({{0xD1, 0x01, 0x02}, {0x10, 0x01}, {0x09}}));
  for (const auto& [name, bytes] : cases) {
    std::string error;
    // Calling parse rather than decode shows that the structural check refuses these, and it must
    // also fill in the error text.
    EXPECT_FALSE(BinaryPropertyList::parse(Data(bytes), &error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
  // A lone low surrogate is no text, in a value or in a key.
  EXPECT_FALSE(decode(singleObject({0x61, 0xDC, 0x00})));
  EXPECT_FALSE(decode(singleObject({0x62, 0x00, 'a', 0xDC, 0x00})));
  EXPECT_FALSE(decode(Data(fileOf({{0xD1, 0x01, 0x02}, {0x61, 0xDC, 0x00}, {0x09}}))));
}

TEST(BinaryPropertyList, ReadableByPythonPlistlib) {
  // The probe also fails when Python is there but cannot import plistlib; the test is then
  // skipped.
  if (std::system("python3 -c 'import plistlib' 2>/dev/null") != 0) {
    GTEST_SKIP() << "python3 is not installed";
  }
  TemporaryDirectory directory;
  const auto file = directory.path() / "sample.plist";
  PlistValue::Dictionary sample{
      {"int.min", std::numeric_limits<std::int64_t>::min()},
      {"int.max", std::numeric_limits<std::int64_t>::max()},
      {"date", since1970(946684800.75)},
      {"text", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {"data", Data{0x00, 0xFF}},
      {"list", PlistValue::Array{true, 2.5, PlistValue::Dictionary{}}},
  };
  const Data bytes = *BinaryPropertyList::encode(PlistValue(sample));
  // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
  // closed before Python opens it.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.bytes()),
             static_cast<std::streamsize>(bytes.size()));
  // A failed assert or an exception makes Python exit with a nonzero status, which is what the
  // final check sees. The .75 in the date must arrive as 750000 microseconds.
  const std::string script =
      "import plistlib, sys, datetime\n"
      "p = plistlib.load(open(sys.argv[1], 'rb'))\n"
      "assert p['int.min'] == -2**63 and p['int.max'] == 2**63 - 1, p\n"
      "assert p['date'] == datetime.datetime(2000, 1, 1, 0, 0, 0, 750000), p['date']\n"
      "assert p['text'] == 'caf\\u00e9 \\U0001F600', p['text']\n"
      "assert p['data'] == b'\\x00\\xff' and p['list'] == [True, 2.5, {}], p\n";
  const auto scriptFile = directory.path() / "check.py";
  std::ofstream(scriptFile) << script;
  const std::string command = "python3 " + scriptFile.string() + " " + file.string();
  EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace platform
