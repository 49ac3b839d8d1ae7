/*
 * Checks that typed accessors from stored and storedCodable behave alike on the user-defaults
 * store and the iCloud key-value store, since each test is instantiated once for either. The types
 * at the top stand for the ways of coding a value: enums go through RawValueTraits, structs
 * through to_json and from_json, and one type throws while coding. A test writes through an
 * accessor and inspects the raw PlistValue with valueForKey, or plants a raw value with setObject
 * and reads it through an accessor. Both stores are shared by the whole process, so the fixture
 * empties them before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Corvane/storage/CodableColor.hpp"
#include "Corvane/storage/NSUbiquitousKeyValueStoreExtensions.hpp"
#include "Corvane/storage/NSUserDefaultsExtensions.hpp"
#include "platform/foundation/JSONCoding.hpp"
#include "platform/foundation/NSUbiquitousKeyValueStore.hpp"
#include "platform/foundation/NSUserDefaults.hpp"
#include "platform/uikit/UIColor.hpp"
#include "tests/support/Printers.hpp"
#include "tests/support/TemporaryBundle.hpp"

namespace corvane {

enum class Fruit { apple, pear };
enum class Level : int { low = 1, high = 5 };

template <>
struct RawValueTraits<Fruit> {
  using RawValue = std::string;
  static std::string rawValue(Fruit fruit) { return fruit == Fruit::apple ? "apple" : "pear"; }
  // Text other than the two names gives nullopt, which the accessor hands on as an absent value: a
  // stored "banana" takes this path.
  static std::optional<Fruit> fromRawValue(const std::string& raw) {
    if (raw == "apple") return Fruit::apple;
    if (raw == "pear") return Fruit::pear;
    return std::nullopt;
  }
};

template <>
struct RawValueTraits<Level> {
  using RawValue = int;
  static int rawValue(Level level) { return static_cast<int>(level); }
  // The number is checked before the cast, because casting 3 would be legal and give a Level equal
  // to neither enumerator.
  static std::optional<Level> fromRawValue(int raw) {
    if (raw == 1 || raw == 5) return static_cast<Level>(raw);
    return std::nullopt;
  }
};

struct Reading {
  double value = 0;
  std::string unit;
  friend bool operator==(const Reading&, const Reading&) = default;
};
// A throw leaves `j` as it was, since it is assigned only after both fields are encoded. An
// infinite or NaN value makes the encoding fail, which FailedEncodingLeavesTheEarlierValue relies
// on.
void to_json(nlohmann::json& j, const Reading& r) {
  // Built apart and assigned at the end: a throw from encodeRequired then frees what was built,
  // even when `j` is a tree still under construction.
  nlohmann::json object = nlohmann::json::object();
  platform::json::encodeRequired(object, "value", r.value);
  platform::json::encodeRequired(object, "unit", r.unit);
  j = std::move(object);
}
// Both keys are required. With {"value":1} the first line succeeds and the second throws, so `r`
// is half filled at that point and must not be used by the caller.
void from_json(const nlohmann::json& j, Reading& r) {
  r.value = platform::json::decodeRequired<double>(j, "value");
  r.unit = platform::json::decodeRequired<std::string>(j, "unit");
}

// A type whose coding throws something that is no std::exception.
struct Stubborn {
  bool failEncoding = false;
};
// Throws an int, which a handler for std::exception would not catch. The other branch writes a
// plain string, so that a first write can succeed and be compared with later.
void to_json(nlohmann::json& j, const Stubborn& s) {
  if (s.failEncoding) throw 7;
  j = "stubborn";
}
// Throws for every input, so a read fails even when the key holds properly written data.
void from_json(const nlohmann::json&, Stubborn&) { throw 7; }

namespace {

using platform::Data;
using platform::NSUbiquitousKeyValueStore;
using platform::NSUserDefaults;
using platform::PlistValue;

// Gives the fixture one way to name and reach a store. The shared instance is looked up at each
// call, so the provider holds nothing across a reset.
struct UserDefaultsStore {
  using Store = NSUserDefaults;
  static Store& get() { return *NSUserDefaults::standardUserDefaults(); }
};
struct ICloudStore {
  using Store = NSUbiquitousKeyValueStore;
  static Store& get() { return *NSUbiquitousKeyValueStore::defaultStore(); }
};

template <typename Provider>
class StoredValueTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  // Empties both stores whichever one is under test, so neither instantiation can leave values
  // behind for the other.
  static void reset() {
    NSUserDefaults::resetStandardUserDefaults();
    NSUbiquitousKeyValueStore::resetDefaultStoreForTesting();
  }
  // In a typed test the base class depends on the template parameter, so the tests must call this
  // as this->store().
  typename Provider::Store& store() { return Provider::get(); }

  // As a member it is built before SetUp and destroyed after TearDown, so both resets run while
  // the bundle is in place.
  testing::TemporaryBundle bundle_{{{"CFBundleIdentifier", "com.example.stored"}}};
};

using Stores = ::testing::Types<UserDefaultsStore, ICloudStore>;
TYPED_TEST_SUITE(StoredValueTest, Stores);

// One stored number is read as several types: a type that can hold 42 exactly gets it, the others
// get nothing rather than a converted value.
TYPED_TEST(StoredValueTest, PlainValuesRoundTripAndBridgeAsThePlatformDoes) {
  auto& store = this->store();
  stored<std::int64_t>(store, "count").set(42);
  EXPECT_EQ(store.valueForKey("count"), PlistValue(42));
  EXPECT_EQ(stored<std::int64_t>(store, "count").get(), 42);
  EXPECT_EQ(stored<double>(store, "count").get(), 42.0);
  EXPECT_EQ(stored<bool>(store, "count").get(), std::nullopt);  // only 0 and 1 are booleans
  EXPECT_EQ(stored<std::string>(store, "count").get(), std::nullopt);
  EXPECT_EQ(stored<Data>(store, "count").get(), std::nullopt);
  EXPECT_EQ(stored<std::int8_t>(store, "count").get(), 42);

  stored<double>(store, "ratio").set(2.5);
  EXPECT_EQ(stored<int>(store, "ratio").get(), std::nullopt);  // not exactly an integer
  // Bridging is one-sided here: true reads as the integer 1, while the 42 above does not read as a
  // boolean.
  stored<bool>(store, "flag").set(true);
  EXPECT_EQ(stored<int>(store, "flag").get(), 1);
  // 300 lies outside -128...127, so the narrow read is absent; plain truncation would have given
  // 44.
  stored<int>(store, "big").set(300);
  EXPECT_EQ(stored<std::int8_t>(store, "big").get(), std::nullopt);

  using Tags = std::map<std::string, std::vector<std::string>>;
  // The empty list under "b" checks that an empty container comes back as such and does not lose
  // its key.
  const Tags tags{{"a", {"x", "y"}}, {"b", {}}};
  stored<Tags>(store, "tags").set(tags);
  EXPECT_EQ(stored<Tags>(store, "tags").get(), tags);
  // "x" is no int, and one unfit element makes the whole map absent. The extra parentheses keep
  // the commas of the template arguments from splitting the macro's arguments.
  EXPECT_EQ((stored<std::map<std::string, std::vector<int>>>(store, "tags").get()), std::nullopt);
}

TYPED_TEST(StoredValueTest, NumbersAtTheEdgesOfTheirTypesReadExactlyOrAbsent) {
  auto& store = this->store();
  // `type` is passed only for its type; its value is ignored. The parameter `stored` hides the
  // function template of that name, hence the qualified call inside. Each call overwrites the same
  // key.
  auto read = [&](PlistValue stored, auto type) {
    store.setObject(stored, "n");
    return corvane::stored<decltype(type)>(store, "n").get();
  };
  constexpr auto kInt64Max = std::numeric_limits<std::int64_t>::max();
  constexpr auto kInt64Min = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(read(127, std::int8_t{}), std::int8_t{127});
  EXPECT_EQ(read(-128, std::int8_t{}), std::int8_t{-128});
  EXPECT_EQ(read(128, std::int8_t{}), std::nullopt);
  EXPECT_EQ(read(-129, std::int8_t{}), std::nullopt);
  EXPECT_EQ(read(65535, std::uint16_t{}), std::uint16_t{65535});
  EXPECT_EQ(read(65536, std::uint16_t{}), std::nullopt);
  // Absent, where a wrapping conversion would give 4294967295.
  EXPECT_EQ(read(-1, std::uint32_t{}), std::nullopt);
  EXPECT_EQ(read(kInt64Max, std::int64_t{}), kInt64Max);
  EXPECT_EQ(read(kInt64Min, std::int64_t{}), kInt64Min);
  // Reals: exactly integral and inside the range, or absent (2^63 is one past the largest).
  EXPECT_EQ(read(9223372036854775808.0, std::int64_t{}), std::nullopt);
  // -2^63 is the smallest int64 and exact as a double, so this end of the range is readable
  // although +2^63 is not.
  EXPECT_EQ(read(-9223372036854775808.0, std::int64_t{}), kInt64Min);
  EXPECT_EQ(read(1e300, float{}), std::nullopt);  // would be infinity
  EXPECT_EQ(read(double{std::numeric_limits<float>::max()}, float{}),
            std::numeric_limits<float>::max());
  // Only a finite number that would overflow is refused; a stored infinity is itself a float value
  // and reads as one.
  EXPECT_EQ(read(std::numeric_limits<double>::infinity(), float{}),
            std::numeric_limits<float>::infinity());
}

TYPED_TEST(StoredValueTest, RawValuesStoreTheirRawValue) {
  auto& store = this->store();
  stored<Fruit>(store, "fruit").set(Fruit::pear);
  EXPECT_EQ(store.valueForKey("fruit"), PlistValue("pear"));
  EXPECT_EQ(stored<Fruit>(store, "fruit").get(), Fruit::pear);

  stored<Level>(store, "level").set(Level::high);
  EXPECT_EQ(store.valueForKey("level"), PlistValue(5));
  EXPECT_EQ(stored<Level>(store, "level").get(), Level::high);

  // Raw values are planted past the accessor: text that names no case, then a number between the
  // two levels, then a value of the wrong kind.
  store.setObject(PlistValue("banana"), "fruit");
  EXPECT_EQ(stored<Fruit>(store, "fruit").get(), std::nullopt);
  store.setObject(PlistValue(3), "level");
  EXPECT_EQ(stored<Level>(store, "level").get(), std::nullopt);
  store.setObject(PlistValue(1), "fruit");  // a number where the raw value is text
  EXPECT_EQ(stored<Fruit>(store, "fruit").get(), std::nullopt);
}

TYPED_TEST(StoredValueTest, CodableColourIsStoredAsJSONBytesOfOneBase64String) {
  auto& store = this->store();
  const CodableColor colour(platform::UIColor::colorWithRed(0.2, 0.4, 0.6, 1));
  stored<CodableColor>(store, "colour").set(colour);

  // The presence and kind are asserted first because the next line dereferences both results.
  const auto raw = store.valueForKey("colour");
  ASSERT_TRUE(raw && raw->isData());
  const nlohmann::json json = nlohmann::json::parse(raw->asData()->toString());
  ASSERT_TRUE(json.is_string());
  EXPECT_TRUE(Data::fromBase64(json.get<std::string>()));
  EXPECT_EQ(stored<CodableColor>(store, "colour").get(), colour);
}

TYPED_TEST(StoredValueTest, CodableReadsOfUnusableValuesAreAbsent) {
  auto& store = this->store();
  // The text is itself valid JSON for a string, so the read can only fail because the value is not
  // data. storedCodable asks for the JSON form where stored would treat a string as a plain value.
  stored<std::string>(store, "text").set("\"hello\"");
  EXPECT_EQ(storedCodable<std::string>(store, "text").get(), std::nullopt);  // a string is no data
  store.setObject(PlistValue(Data::fromString("{not json")), "broken");
  EXPECT_EQ(stored<Reading>(store, "broken").get(), std::nullopt);
  // This is well-formed JSON but has no "unit", so it parses and then fails in from_json.
  store.setObject(PlistValue(Data::fromString("{\"value\":1}")), "partial");
  EXPECT_EQ(stored<Reading>(store, "partial").get(), std::nullopt);
  EXPECT_EQ(stored<Reading>(store, "missing").get(), std::nullopt);
}

TYPED_TEST(StoredValueTest, FailedEncodingLeavesTheEarlierValue) {
  auto& store = this->store();
  stored<Reading>(store, "reading").set(Reading{21.5, "C"});
  // Infinity cannot be encoded, so this set must leave the 21.5 written just before untouched.
  stored<Reading>(store, "reading").set(Reading{std::numeric_limits<double>::infinity(), "C"});
  EXPECT_EQ(stored<Reading>(store, "reading").get(), (Reading{21.5, "C"}));
  // With no earlier value, a failed write must leave the key absent, not holding a null or partial
  // object.
  stored<Reading>(store, "nan").set(Reading{std::nan(""), "K"});
  EXPECT_EQ(store.valueForKey("nan"), std::nullopt);

  auto stubborn = stored<Stubborn>(store, "stubborn");
  stubborn.set(Stubborn{});
  const auto written = store.valueForKey("stubborn");
  ASSERT_TRUE(written);
  // The thrown int must not leave set, and the raw value must equal the one captured before the
  // call.
  EXPECT_NO_THROW(stubborn.set(Stubborn{true}));
  EXPECT_EQ(store.valueForKey("stubborn"), written);
  EXPECT_NO_THROW(EXPECT_FALSE(stubborn.get()));
}

TYPED_TEST(StoredValueTest, WritingAbsentRemovesTheKeyForEveryFamily) {
  auto& store = this->store();
  auto plain = stored<int>(store, "plain");
  auto raw = stored<Fruit>(store, "raw");
  auto codable = stored<Reading>(store, "codable");
  plain.set(1);
  raw.set(Fruit::apple);
  codable.set(Reading{1, "m"});
  plain.set(std::nullopt);
  raw.set(std::nullopt);
  codable.set(std::nullopt);
  // Each key is read through all three kinds of accessor, not just the one that wrote it.
  for (const char* key : {"plain", "raw", "codable"}) {
    EXPECT_EQ(store.valueForKey(key), std::nullopt) << key;
    EXPECT_EQ(stored<int>(store, key).get(), std::nullopt) << key;
    EXPECT_EQ(stored<Fruit>(store, key).get(), std::nullopt) << key;
    EXPECT_EQ(stored<Reading>(store, key).get(), std::nullopt) << key;
  }
}

TYPED_TEST(StoredValueTest, ModifyReadsChangesAndWritesBack) {
  auto& store = this->store();
  auto counter = stored<int>(store, "counter");
  // The first call sees nullopt and writes 0 + 1 = 1; the second reads that 1 and writes 2.
  counter.modify([](std::optional<int>& value) { value = value.value_or(0) + 1; });
  counter.modify([](std::optional<int>& value) { value = value.value_or(0) + 1; });
  EXPECT_EQ(counter.get(), 2);

  auto reading = stored<Reading>(store, "reading");
  reading.set(Reading{1, "m"});
  // The callback dereferences the optional unchecked, which is valid only because the line above
  // has stored a Reading.
  reading.modify([](std::optional<Reading>& value) { value->unit = "km"; });
  EXPECT_EQ(reading.get(), (Reading{1, "km"}));
  // An optional left empty by the callback is written back as absent, which removes the key.
  reading.modify([](std::optional<Reading>& value) { value.reset(); });
  EXPECT_EQ(store.valueForKey("reading"), std::nullopt);
}

}  // namespace
}  // namespace corvane
