/*
 * Checks keyed archives from both ends: values written by NSKeyedArchiver are read back by
 * NSKeyedUnarchiver, and archives the writer would not produce are built by hand and must be
 * refused. A hand-made archive starts as a Node tree, which archiveOf wraps in the format's top
 * dictionary and toBinary turns into bytes through add; reader then opens those bytes. Objects
 * refer to each other by UID, an index into "$objects", so the order of the object list fixes the
 * numbers the tests use. Bad input is expected to give an empty or zero result plus a recorded
 * error, and several tests hold size and depth to a limit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/BinaryPropertyList.hpp"
#include "platform/foundation/NSKeyedArchiver.hpp"
#include "platform/foundation/NSKeyedUnarchiver.hpp"
#include "platform/uikit/UIFontDescriptor.hpp"
#include "tests/support/Printers.hpp"

namespace platform {
namespace {

// A hand-made property-list object, for archives that NSKeyedArchiver would never write.
struct Node {
  // The kind decides which field add reads: text for String, number for both Integer and UID,
  // members for Array, entries for Dictionary. The other fields stay empty or zero.
  enum class Kind { String, Integer, UID, Array, Dictionary } kind = Kind::Dictionary;
  std::string text;
  std::uint64_t number = 0;
  std::vector<Node> members;
  // A vector of pairs rather than a map keeps the entries in the order a test wrote them.
  std::vector<std::pair<std::string, Node>> entries;
};

Node string(std::string text) { return Node{Node::Kind::String, std::move(text), 0, {}, {}}; }
Node integer(std::uint64_t value) { return Node{Node::Kind::Integer, {}, value, {}, {}}; }
Node uid(std::uint64_t value) { return Node{Node::Kind::UID, {}, value, {}, {}}; }
Node array(std::vector<Node> members) {
  return Node{Node::Kind::Array, {}, 0, std::move(members), {}};
}
Node dictionary(std::vector<std::pair<std::string, Node>> entries) {
  return Node{Node::Kind::Dictionary, {}, 0, {}, std::move(entries)};
}

// Adds the node's children before the node itself, because addArray and addDictionary take the
// numbers of objects already added. The returned number is what the parent, or finish for the top
// node, refers to.
std::uint64_t add(BinaryPropertyList::Writer& writer, const Node& node) {
  switch (node.kind) {
    case Node::Kind::String:
      // The result is dereferenced without a check, so a node's text must be a string the writer
      // accepts.
      return *writer.addString(node.text);
    case Node::Kind::Integer:
      return writer.addUnsignedInteger(node.number);
    case Node::Kind::UID:
      return writer.addUID(node.number);
    case Node::Kind::Array: {
      std::vector<std::uint64_t> members;
      for (const auto& member : node.members) members.push_back(add(writer, member));
      return writer.addArray(members);
    }
    case Node::Kind::Dictionary: {
      std::vector<std::uint64_t> keys;
      std::vector<std::uint64_t> values;
      // Keys and values run in parallel: keys[i] belongs to values[i], so both must be pushed once
      // per entry.
      for (const auto& [key, value] : node.entries) {
        keys.push_back(*writer.addString(key));
        values.push_back(add(writer, value));
      }
      return writer.addDictionary(keys, values);
    }
  }
  // Every enumerator returns inside the switch; this only gives the function a value on the path
  // after it.
  return 0;
}

Data toBinary(const Node& top) {
  BinaryPropertyList::Writer writer;
  return writer.finish(add(writer, top));
}

// A hand-made archive: `objects` after "$null", `top` as the top level.
Data archiveOf(Node top, std::vector<Node> objects, std::uint64_t version = 100000) {
  // "$null" takes index 0, so the caller's first object is UID 1, the second UID 2, and so on. The
  // UIDs written in the tests all count on this shift.
  objects.insert(objects.begin(), string("$null"));
  return toBinary(dictionary({{"$archiver", string("NSKeyedArchiver")},
                              {"$version", integer(version)},
                              {"$top", std::move(top)},
                              {"$objects", array(std::move(objects))}}));
}

Node topWith(const char* key, Node value) { return dictionary({{key, std::move(value)}}); }

Node classDescription(const char* name) { return dictionary({{"$classname", string(name)}}); }

// An array object referring to `members`, of the class at UID `classUID`.
Node arrayObject(std::vector<std::uint64_t> members, std::uint64_t classUID) {
  // The members are UIDs, not nested objects, so one number may appear many times. Shared
  // references and cycles are built that way.
  std::vector<Node> references;
  for (auto member : members) references.push_back(uid(member));
  return dictionary({{"NS.objects", array(std::move(references))}, {"$class", uid(classUID)}});
}

std::shared_ptr<NSKeyedUnarchiver> reader(const Data& data) {
  NSCoderError error;
  auto unarchiver = NSKeyedUnarchiver::makeForReadingFromData(data, &error);
  // A gtest ASSERT can't be used in a function that returns a value, so a failed open is recorded
  // here and a null pointer still goes back to the caller.
  EXPECT_TRUE(unarchiver) << error.description;
  return unarchiver;
}

TEST(KeyedArchiveTest, WritesThePlatformFormatWithValuesAtTheTopLevel) {
  auto archiver = NSKeyedArchiver::makeRequiringSecureCoding(true);
  // A double is stored directly under its key in "$top", while an object goes into "$objects" and
  // leaves a UID under its key. The checks below look for exactly this difference.
  archiver->encodeDouble(0.25, "size");
  archiver->encodeObject(PlistValue("Menlo"), "family");
  auto file = BinaryPropertyList::parse(archiver->encodedData());
  ASSERT_TRUE(file);
  const auto root = file->topObject();
  ASSERT_EQ(file->kind(root), BinaryPropertyList::Kind::Dictionary);
  EXPECT_EQ(file->stringValue(*file->valueForKey(root, "$archiver")), "NSKeyedArchiver");
  EXPECT_EQ(file->integerValue(*file->valueForKey(root, "$version")), 100000);

  const auto objects = *file->valueForKey(root, "$objects");
  ASSERT_EQ(file->kind(objects), BinaryPropertyList::Kind::Array);
  EXPECT_EQ(file->stringValue(file->element(objects, 0)), "$null");
  const auto top = *file->valueForKey(root, "$top");
  EXPECT_EQ(file->realValue(*file->valueForKey(top, "size")), 0.25);
  const auto family = *file->valueForKey(top, "family");
  ASSERT_EQ(file->kind(family), BinaryPropertyList::Kind::UID);
  // The UID's value is used as an index into "$objects" to reach the string.
  EXPECT_EQ(file->stringValue(file->element(objects, file->uidValue(family))), "Menlo");
}

TEST(KeyedArchiveTest, ScalarsAndPropertyListObjectsRoundTrip) {
  // The entry "$null" has the format's nil marker as both key and value, to show that a real
  // string with that text is not read back as nil. The date has a half second, which must survive
  // as well.
  const PlistValue nested(PlistValue::Dictionary{
      {"list", PlistValue::Array{1, 2.5, "three", true}},
      {"bytes", Data{0, 1, 255}},
      {"when", Date::dateWithTimeIntervalSince1970(1700000000.5)},
      {"$null", "$null"},
      {"empty", PlistValue::Dictionary{}},
  });
  auto archiver = NSKeyedArchiver::makeRequiringSecureCoding(true);
  archiver->encodeBool(true, "flag");
  archiver->encodeInt64(-42, "count");
  archiver->encodeDouble(-1.5, "ratio");
  archiver->encodeObject(nested, "$tree");  // a key in the format's own "$" namespace
  archiver->encodeObject(std::nullopt, "nothing");
  auto unarchiver = reader(archiver->encodedData());
  ASSERT_TRUE(unarchiver);

  EXPECT_TRUE(unarchiver->decodeBoolForKey("flag"));
  EXPECT_EQ(unarchiver->decodeInt64ForKey("count"), -42);
  EXPECT_EQ(unarchiver->decodeDoubleForKey("ratio"), -1.5);
  EXPECT_EQ(unarchiver->decodePropertyListForKey("$tree"), nested);
  // An archived nil keeps its key, so this call tells it from a key that was never written;
  // decoding gives nullopt for it without an error.
  EXPECT_TRUE(unarchiver->containsValueForKey("nothing"));
  EXPECT_EQ(unarchiver->decodePropertyListForKey("nothing"), std::nullopt);
  EXPECT_EQ(unarchiver->decodeInt64ForKey("missing"), 0);
  // Checked last so that it covers every read above, including the absent key "missing", which
  // gives 0 and is not an error.
  EXPECT_FALSE(unarchiver->error());
}

// A coded type the archives below never hold.
struct Other {
  static constexpr std::string_view kClassName = "Other";
  void encodeWithCoder(NSCoder&) const {}
  // Decoding succeeds whatever the coder holds, so a failure to read an Other can only come from
  // the class check before it.
  static std::optional<Other> initWithCoder(NSCoder&) { return Other{}; }
};

TEST(KeyedArchiveTest, RootObjectRoundTripsAndChecksItsClass) {
  const auto descriptor = UIFontDescriptor::fontDescriptorWithFamily("DejaVu Serif")
                              .fontDescriptorWithFace("Bold")
                              .fontDescriptorWithSize(19);
  const Data data = NSKeyedArchiver::archivedDataWithRootObject(descriptor, true);
  EXPECT_EQ(NSKeyedUnarchiver::unarchivedObjectOfClass<UIFontDescriptor>(data), descriptor);

  NSCoderError error;
  EXPECT_FALSE(NSKeyedUnarchiver::unarchivedObjectOfClass<Other>(data, &error));
  // The error text has to name the class that was asked for.
  EXPECT_NE(error.description.find("Other"), std::string::npos);
}

TEST(KeyedArchiveTest, SecureCodingRefusesClassesTheCallerDidNotName) {
  auto archiver = NSKeyedArchiver::makeRequiringSecureCoding(true);
  archiver->encodeObject(PlistValue::Array{"a", 1}, "mixed");
  const Data data = archiver->encodedData();

  auto secure = reader(data);
  // The array and "a" are covered by the two named classes but the number 1 is not. The whole
  // decode fails; the array does not come back with that member left out.
  EXPECT_EQ(secure->decodeObjectOfClasses({NSArrayClassName, NSStringClassName}, "mixed"),
            std::nullopt);
  ASSERT_TRUE(secure->error());
  EXPECT_EQ(secure->error()->code, NSCoderErrorCode::ReadCorrupt);

  auto relaxed = reader(data);
  // With secure coding off, naming the array's class is enough: the string and the number inside
  // it are not named and still decode.
  relaxed->setRequiresSecureCoding(false);
  EXPECT_EQ(relaxed->decodeObjectOfClasses({NSArrayClassName}, "mixed"),
            PlistValue(PlistValue::Array{"a", 1}));

  // A class this reader does not know is refused even when asked for by name.
  auto unknown = reader(
      archiveOf(topWith("root", uid(1)), {arrayObject({}, 2), classDescription("NSEvilArray")}));
  // The array at UID 1 is empty, so no member can be the cause of the refusal; only the class name
  // at UID 2 is left.
  EXPECT_EQ(unknown->decodeObjectOfClass("NSEvilArray", "root"), std::nullopt);
  EXPECT_TRUE(unknown->error());
}

TEST(KeyedArchiveTest, ReadsMutableClassesAsTheirBase) {
  auto unarchiver =
      reader(archiveOf(topWith("root", uid(1)),
                       {arrayObject({3}, 2), classDescription("NSMutableArray"), string("x")}));
  // UID 1 is the array, UID 2 its class and UID 3 the string "x". Asking for NSArray must accept
  // an object archived as NSMutableArray.
  EXPECT_EQ(unarchiver->decodeObjectOfClasses({NSArrayClassName, NSStringClassName}, "root"),
            PlistValue(PlistValue::Array{"x"}));
}

TEST(KeyedArchiveTest, TypeMismatchesReadAsZeroAndRecordAnError) {
  auto archiver = NSKeyedArchiver::makeRequiringSecureCoding(true);
  archiver->encodeObject(PlistValue("text"), "name");
  archiver->encodeDouble(2.5, "real");
  auto unarchiver = reader(archiver->encodedData());
  // The stored 2.5 is not cut down to 2: a real read as an integer is a mismatch and gives 0.
  EXPECT_EQ(unarchiver->decodeInt64ForKey("real"), 0);
  EXPECT_TRUE(unarchiver->error());

  // A second reader is needed because the first already holds an error, which would let the last
  // check pass whatever decodeDoubleForKey did.
  auto other = reader(archiver->encodedData());
  EXPECT_EQ(other->decodeDoubleForKey("name"), 0);
  EXPECT_TRUE(other->error());
}

// A binary property list, written by hand, in which object i (i >= 1) is an array holding object
// i - 1 twice: tiny on disk, 2^depth nodes once expanded into a tree.
Data nestedPairs(int depth) {
  // Offsets count from the start of the file, so these eight bytes put object 0 at offset 8.
  // Object 1 follows at 9, and each later object is three bytes further on: object 2 is at 12.
  std::vector<std::uint8_t> bytes{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
  std::vector<std::uint16_t> offsets;
  offsets.push_back(static_cast<std::uint16_t>(bytes.size()));
  bytes.push_back(0xA0);  // empty array
  for (int i = 1; i <= depth; ++i) {
    // The offset is taken before the object's bytes are pushed, so it points at the marker byte.
    offsets.push_back(static_cast<std::uint16_t>(bytes.size()));
    // The marker for an array of two, followed by its two one-byte references, both to the object
    // before.
    bytes.push_back(0xA2);
    bytes.push_back(static_cast<std::uint8_t>(i - 1));
    bytes.push_back(static_cast<std::uint8_t>(i - 1));
  }
  const std::size_t table = bytes.size();
  for (auto offset : offsets) {
    // The high byte goes first, as numbers in a binary property list are big-endian.
    bytes.push_back(offset >> 8);
    bytes.push_back(offset & 0xFF);
  }
  // The last 24 bytes are three eight-byte big-endian numbers: object count, top object and start
  // of the offset table. Only their low bytes are filled in.
  std::vector<std::uint8_t> trailer(32, 0);
  trailer[6] = 2;  // offset width
  trailer[7] = 1;  // reference width
  // One byte holds the count, which is depth + 1, so depth may be at most 254.
  trailer[15] = static_cast<std::uint8_t>(offsets.size());
  // The top object is the last one written, the array that expands to the whole tree.
  trailer[23] = static_cast<std::uint8_t>(depth);
  trailer[30] = static_cast<std::uint8_t>(table >> 8);
  trailer[31] = static_cast<std::uint8_t>(table & 0xFF);
  bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  return Data(std::move(bytes));
}

// True when the bytes parse and build a tree within the default limits.
bool readable(const std::uint8_t* bytes, std::size_t size) {
  auto list = BinaryPropertyList::parse(Data(bytes, size));
  // Parsing and expansion are separate steps, and a failure in either gives false. The limits
  // apply to the expansion, where shared objects are copied out.
  return list && list->toValue(BinaryPropertyList::Limits{});
}

TEST(KeyedArchiveTest, StructureCheckBoundsWhatTheParserWouldBuild) {
  // The bytes come from one call and the size from another; both calls build the same file, and
  // the temporaries live until the whole expression has been evaluated.
  EXPECT_TRUE(readable(nestedPairs(8).bytes(), nestedPairs(8).size()));
  // This file is 343 bytes long: 189 of header and objects, 122 of offsets for 61 objects and 32
  // of trailer. Expanded, it would hold 2^60 empty arrays at the innermost level.
  const Data bomb = nestedPairs(60);
  EXPECT_FALSE(readable(bomb.bytes(), bomb.size()));
  EXPECT_FALSE(NSKeyedUnarchiver::makeForReadingFromData(bomb));

  Data self = nestedPairs(1);
  // Byte 8 is the empty array and byte 9 the marker of object 1, so bytes 10 and 11 are its two
  // references.
  std::vector<std::uint8_t> bytes = self.vector();
  bytes[10] = 1;  // object 1 now holds itself
  bytes[11] = 1;
  EXPECT_FALSE(readable(bytes.data(), bytes.size()));

  const Data good = nestedPairs(3);
  // The file is 58 bytes long. Cutting 1 or 8 bytes damages the trailer; cutting 33 removes all of
  // it and the last byte of the offset table.
  for (std::size_t cut : {1u, 8u, 33u}) {
    EXPECT_FALSE(readable(good.bytes(), good.size() - cut)) << cut;
  }
  // Shared members expand within the default budget (16 MiB and 64 per input byte, at 64 per
  // member): 2^18 members just fit it, 2^19 do not, though they would fit twice the budget.
  EXPECT_TRUE(readable(nestedPairs(17).bytes(), nestedPairs(17).size()));
  // Depth 17 has 2 + 4 + ... + 2^17 = 2^18 - 2 members, which at 64 each is 128 bytes under 16
  // MiB. Depth 18 has 2^19 - 2, nearly 32 MiB, and its 133 input bytes add only 8512 to the
  // budget.
  EXPECT_FALSE(readable(nestedPairs(18).bytes(), nestedPairs(18).size()));

  std::vector<std::uint8_t> farTop = good.vector();
  // Nine bytes from the end is index 23 of the trailer, the low byte of the top object's number.
  // The file has objects 0 to 3.
  farTop[farTop.size() - 9] = 9;  // top object beyond the object count
  EXPECT_FALSE(readable(farTop.data(), farTop.size()));
}

TEST(KeyedArchiveTest, RejectsDataThatIsNotAKeyedArchive) {
  // The cases get closer to an archive step by step: the fourth parses as a binary property list
  // but lacks the archive's keys, and the last differs from a good archive in its version number.
  const std::vector<std::pair<std::string, Data>> cases{
      {"empty", Data{}},
      {"text", Data::fromString("not an archive at all, just some text")},
      {"XML plist", Data::fromString(PlistValue(PlistValue::Dictionary{}).toXMLPlist())},
      {"plain binary plist", toBinary(dictionary({{"root", string("x")}}))},
      {"other version", archiveOf(dictionary({}), {}, 99999)},
  };
  for (const auto& [name, data] : cases) {
    // Declared inside the loop so that a code or text left by one case can't satisfy the checks of
    // the next.
    NSCoderError error;
    EXPECT_FALSE(NSKeyedUnarchiver::makeForReadingFromData(data, &error)) << name;
    EXPECT_EQ(error.code, NSCoderErrorCode::ReadCorrupt) << name;
    EXPECT_FALSE(error.description.empty()) << name;
  }
}

TEST(KeyedArchiveTest, AReferenceOnePastTheLastObjectIsOutOfRange) {
  // "$objects" holds "$null" and "only", so 0 and 1 are valid and 2 equals the count. The archive
  // still opens; the reference is checked when the key is decoded.
  auto unarchiver = reader(archiveOf(topWith("root", uid(2)), {string("only")}));
  ASSERT_TRUE(unarchiver);
  EXPECT_EQ(unarchiver->decodePropertyListForKey("root"), std::nullopt);
  ASSERT_TRUE(unarchiver->error());
  EXPECT_NE(unarchiver->error()->description.find("out of range"), std::string::npos)
      << unarchiver->error()->description;
  // The counterpart: UID 1 is the last valid index and must read, so the bound is not one too
  // strict either.
  EXPECT_EQ(reader(archiveOf(topWith("root", uid(1)), {string("only")}))
                ->decodePropertyListForKey("root"),
            PlistValue("only"));
}

TEST(KeyedArchiveTest, IntegersBeyondSixtyFourSignedBitsTravelAsNumbers) {
  const PlistValue big(std::numeric_limits<std::uint64_t>::max());
  auto archiver = NSKeyedArchiver::makeRequiringSecureCoding(true);
  archiver->encodeObject(big, "big");
  auto unarchiver = reader(archiver->encodedData());
  EXPECT_EQ(unarchiver->decodePropertyListForKey("big"), big);
  EXPECT_FALSE(unarchiver->error());
  // As a scalar of the top level: a double reads it, a 64-bit signed integer cannot hold it.
  auto scalar = reader(archiveOf(topWith("big", integer(*big.asUnsignedInteger())), {}));
  // 2^64 - 1 has no exact double; the nearest is 2^64, the number written here.
  EXPECT_EQ(scalar->decodeDoubleForKey("big"), 18446744073709551616.0);
  EXPECT_FALSE(scalar->error());
  // Read after the double because an error, once recorded, would spoil the check that the double
  // read without one.
  EXPECT_EQ(scalar->decodeInt64ForKey("big"), 0);  // an error, not a wrapped value
  EXPECT_TRUE(scalar->error());
}

TEST(KeyedArchiveTest, DamagedObjectGraphsFailWithoutCrashing) {
  // Each archive is well formed as a property list and opens; the damage shows when "root" is
  // decoded. In the array cases UID 1 is the array and UID 2 its class, so member 1 is the array
  // itself and member 0 is "$null".
  const std::vector<std::pair<std::string, Data>> cases{
      {"reference out of range", archiveOf(topWith("root", uid(7)), {})},
      {"reference one past the last object", archiveOf(topWith("root", uid(2)), {string("only")})},
      {"value is not a reference", archiveOf(topWith("root", string("x")), {})},
      {"array holds itself",
       archiveOf(topWith("root", uid(1)), {arrayObject({1}, 2), classDescription("NSArray")})},
      {"array holds nil",
       archiveOf(topWith("root", uid(1)), {arrayObject({0}, 2), classDescription("NSArray")})},
      {"class is not a description",
       archiveOf(topWith("root", uid(1)), {arrayObject({}, 2), string("NSArray")})},
  };
  for (const auto& [name, data] : cases) {
    auto unarchiver = reader(data);
    ASSERT_TRUE(unarchiver) << name;
    EXPECT_EQ(unarchiver->decodePropertyListForKey("root"), std::nullopt) << name;
    EXPECT_TRUE(unarchiver->error()) << name;
  }
}

// An archive whose root is `levels` arrays, each holding the next (the innermost empty).
Data nestedArrayArchive(int levels) {
  std::vector<Node> objects{classDescription("NSArray")};  // UID 1
  for (int i = 0; i < levels; ++i) {
    // The array made in round i has UID i + 2, after "$null" and the class, so the next one has i
    // + 3. With two levels, UID 2 holds UID 3 and UID 3 is empty.
    const std::uint64_t next = i + 3;
    objects.push_back(i + 1 < levels ? arrayObject({next}, 1) : arrayObject({}, 1));
  }
  return archiveOf(topWith("root", uid(2)), objects);
}

TEST(KeyedArchiveTest, NestingIsBoundedWithAnErrorNotAStackOverflow) {
  // The root sits at depth 0: kMaxObjectDepth + 1 arrays is the deepest that reads.
  constexpr int kDeepest = NSKeyedUnarchiver::kMaxObjectDepth + 1;
  PlistValue expected = PlistValue::Array{};
  // Starts from one empty array and wraps it kDeepest - 1 times, which makes kDeepest arrays in
  // all.
  for (int i = 1; i < kDeepest; ++i) expected = PlistValue::Array{expected};
  EXPECT_EQ(reader(nestedArrayArchive(kDeepest))->decodePropertyListForKey("root"), expected);
  // One level too many tests the exact bound; 5000 tests that the reader gives up at the bound
  // instead of recursing through the rest.
  for (int levels : {kDeepest + 1, 5000}) {
    const Data archive = nestedArrayArchive(levels);
    auto unarchiver = reader(archive);
    ASSERT_TRUE(unarchiver) << levels;
    EXPECT_EQ(unarchiver->decodePropertyListForKey("root"), std::nullopt) << levels;
    ASSERT_TRUE(unarchiver->error()) << levels;
  }
}

// A coded object holding `length - 1` more of its kind, one inside the other.
struct Link {
  static constexpr std::string_view kClassName = "Link";
  // The length is not archived. It is rebuilt from the number of nested objects, so the right
  // length after decoding shows that every level was read.
  int length = 1;
  void encodeWithCoder(NSCoder& coder) const {
    // The last link writes no "next" key, and its absence is what ends the recursion in
    // initWithCoder.
    if (length > 1) coder.encodeCodedObject(Link{length - 1}, "next");
  }
  static std::optional<Link> initWithCoder(NSCoder& coder) {
    if (!coder.containsValueForKey("next")) return Link{1};
    auto next = coder.decodeCodedObjectForKey<Link>("next");
    // A failure at any depth is passed outwards, so a chain that is too deep gives no object at
    // all, not a shortened one.
    if (!next) return std::nullopt;
    return Link{next->length + 1};
  }
};

TEST(KeyedArchiveTest, ClassedObjectsNestAsDeepAsTheBoundAndNoFurther) {
  // For these objects the limit is kMaxObjectDepth itself, one less than the number of plain
  // arrays allowed in the test above.
  constexpr int kDeepest = NSKeyedUnarchiver::kMaxObjectDepth;
  auto decoded = [](int length, NSCoderError* error) {
    const Data data = NSKeyedArchiver::archivedDataWithRootObject(Link{length}, true);
    return NSKeyedUnarchiver::unarchivedObjectOfClass<Link>(data, error);
  };
  NSCoderError error;
  const auto deepest = decoded(kDeepest, &error);
  ASSERT_TRUE(deepest) << error.description;
  EXPECT_EQ(deepest->length, kDeepest);
  EXPECT_FALSE(decoded(kDeepest + 1, &error));
  EXPECT_NE(error.description.find("nested too deeply"), std::string::npos) << error.description;
}

TEST(KeyedArchiveTest, SharedReferencesAreBoundedByTheObjectBudget) {
  // Object i refers to object i + 1 twice, through UIDs: 2^40 members once expanded.
  constexpr int kDepth = 40;
  std::vector<Node> objects;
  objects.push_back(classDescription("NSArray"));  // UID 1
  for (int i = 0; i < kDepth; ++i) {
    const std::uint64_t next = i + 3;
    // The arrays take UIDs 2 to 41 and the last is empty. Forty small objects are all the archive
    // stores; the growth comes from following both references at each level.
    objects.push_back(i + 1 < kDepth ? arrayObject({next, next}, 1) : arrayObject({}, 1));
  }
  auto unarchiver = reader(archiveOf(topWith("root", uid(2)), objects));
  ASSERT_TRUE(unarchiver);
  // Returning at all is part of the check, as a reader that followed every reference would not
  // finish in reasonable time.
  EXPECT_EQ(unarchiver->decodePropertyListForKey("root"), std::nullopt);
  ASSERT_TRUE(unarchiver->error());
}

TEST(KeyedArchiveTest, SharedPayloadsAreBoundedByTheByteBudget) {
  // One 1 MiB string (a plain string, then the same as an NSString object), named 32 times
  // through UIDs: small on disk, 32 MiB once every reference is copied out.
  const std::string big(1u << 20, 'x');
  // Its class is UID 3, the NSString description in the list below.
  const Node classedString = dictionary({{"NS.string", string(big)}, {"$class", uid(3)}});
  // UID 1 is the plain string, 2 the array of references, 3 the NSString description, 4 the
  // classed string and 5 the NSArray description. The loop makes the array point 32 times at UID
  // 1, then at UID 4, so both forms of string must count against the budget.
  for (std::uint64_t shared : {1u, 4u}) {
    auto unarchiver = reader(
        archiveOf(topWith("root", uid(2)),
                  {string(big), arrayObject(std::vector<std::uint64_t>(32, shared), 5),
                   classDescription("NSString"), classedString, classDescription("NSArray")}));
    ASSERT_TRUE(unarchiver) << shared;
    EXPECT_EQ(unarchiver->decodePropertyListForKey("root"), std::nullopt) << shared;
    EXPECT_TRUE(unarchiver->error()) << shared;
  }
  // A payload within the budget still reads.
  auto unarchiver = reader(archiveOf(topWith("root", uid(1)), {string("hi")}));
  ASSERT_TRUE(unarchiver);
  EXPECT_EQ(unarchiver->decodePropertyListForKey("root"), PlistValue("hi"));
}

}  // namespace
}  // namespace platform
