// The store's in-memory table and the fast snapshot reader that fills it at open.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <random>
#include <string>

#include "platform/foundation/BinaryPropertyList.hpp"
#include "platform/foundation/DurableKeyValueEncoding.hpp"
#include "platform/foundation/DurableKeyValueSnapshotReader.hpp"
#include "platform/foundation/DurableKeyValueTable.hpp"
#include "tests/support/Printers.hpp"

namespace platform {
namespace {

// Gathers values at the edges of each kind: integers that need different widths, negative zero,
// infinity, a date before 1970, empty containers and text beyond ASCII. The explicit lengths 7 and
// 3 keep the NUL bytes inside the strings; a plain literal would end at the first NUL.
PlistValue::Dictionary everyKind() {
  return {
      {"int.min", std::numeric_limits<std::int64_t>::min()},
      {"int.max", std::numeric_limits<std::int64_t>::max()},
      {"int.small", 7},
      {"int.16bit", 40000},
      {"int.32bit", 3000000000LL},
      {"int.-1", -1},
      {"uint.max", std::numeric_limits<std::uint64_t>::max()},
      {"real", 2.5},
      {"real.-0", -0.0},
      {"real.inf", std::numeric_limits<double>::infinity()},
      {"date", Date::dateWithTimeIntervalSince1970(946684800.75)},
      {"date.1900", Date::dateWithTimeIntervalSince1970(-2208988800.0)},
      {"bool.true", true},
      {"bool.false", false},
      {"text", "plain"},
      {"text.utf16", "gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80"},
      {std::string("key\0nul", 7), std::string("v\0w", 3)},
      {"data", Data{0, 1, 2, 255}},
      {"data.empty", Data{}},
      {"array", PlistValue::Array{1, "two", PlistValue::Array{}, PlistValue::Dictionary{}}},
      {"dictionary",
       PlistValue::Dictionary{{"b", 2}, {"a", PlistValue::Dictionary{{"deep", Data{9}}}}}},
  };
}

// Compares the fast reader with the dictionary that was encoded. Reading only appends entries, so
// indexAppended must run before find sees them.
TEST(DurableKeyValueSnapshotReader, ReadsWhatTheStoreWritesAsTheCodecDoes) {
  const PlistValue::Dictionary values = everyKind();
  const auto bytes = BinaryPropertyList::encode(PlistValue(values));
  ASSERT_TRUE(bytes);
  DurableKeyValueTable table;
  ASSERT_TRUE(DurableKeyValueSnapshotReader::read(*bytes, table));
  EXPECT_EQ(table.find("text"), std::nullopt);  // appended, not yet indexed
  table.indexAppended();
  EXPECT_EQ(table.sorted(), values);
  EXPECT_EQ(table.find("text.utf16"), values.at("text.utf16"));
}

TEST(DurableKeyValueSnapshotReader, ReadsReferencesOfEveryWidthTheWriterPicks) {
  // 40,000 keys make 80,001 objects: three-byte references and offsets.
  PlistValue::Dictionary values;
  // The equal values still count as separate objects: 40,000 keys, 40,000 values and the
  // dictionary itself. That passes 65,535, the highest number two bytes can hold.
  for (int i = 0; i < 40000; ++i) values["key-" + std::to_string(i)] = Data{1, 2, 3};
  DurableKeyValueTable table;
  ASSERT_TRUE(DurableKeyValueSnapshotReader::read(*BinaryPropertyList::encode(values), table));
  table.indexAppended();
  EXPECT_EQ(table.sorted(), values);
}

// A false result is how the reader declines its input. Both well-formed data of another shape or
// format and incomplete binary data must be declined.
TEST(DurableKeyValueSnapshotReader, LeavesAnythingElseToTheCodec) {
  const auto good = *BinaryPropertyList::encode(PlistValue(everyKind()));
  // Takes a prefix of the good bytes. Dropping even the last byte shifts the trailer, which a
  // binary property list keeps at its very end.
  const auto cut = [&](std::size_t length) { return Data(good.bytes(), length); };
  const std::vector<std::pair<const char*, Data>> cases{
      {"not a dictionary", *BinaryPropertyList::encode(PlistValue(PlistValue::Array{1}))},
      {"XML", Data::fromString(PlistValue(everyKind()).toXMLPlist())},
      {"cut short", cut(good.size() - 1)},
      {"only the header", cut(8)},
      {"empty", Data{}},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    // A fresh table for each case keeps entries from one read out of the next.
    DurableKeyValueTable table;
    EXPECT_FALSE(DurableKeyValueSnapshotReader::read(bytes, table));
  }
  // A damaged byte anywhere either reads (as something) or is refused: never out of bounds.
  for (std::size_t i = 0; i < good.size(); i += 7) {
    // Each pass starts from a new copy, so just one byte differs from the good data. XOR with a
    // nonzero mask guarantees that the byte changes.
    std::vector<std::uint8_t> damaged = good.vector();
    damaged[i] ^= 0xA5;
    DurableKeyValueTable table;
    // The result is ignored because a changed byte inside a text or data value can still leave a
    // readable list.
    DurableKeyValueSnapshotReader::read(Data(std::move(damaged)), table);
  }
}

// Runs the same random changes on the table and a std::map, then compares them. 60,000 steps over
// 3,000 keys touch each key about 20 times, so values are often replaced, removed and added again.
// The fixed seed repeats the same sequence.
TEST(DurableKeyValueTable, AgreesWithAMapThroughChangesRemovalsAndPacking) {
  DurableKeyValueTable table;
  std::map<std::string, PlistValue> model;
  std::mt19937 random(7);
  for (int i = 0; i < 60000; ++i) {
    const std::string key = "key-" + std::to_string(random() % 3000);
    // The key may be absent here, in which case the removal must change nothing, as with the map.
    if (random() % 4 == 0) {
      table.erase(key);
      model.erase(key);
    } else {
      // The step number makes each value distinct, so a stale one cannot pass for the current one.
      // Lengths from 0 to 299 make replacements grow and shrink.
      const PlistValue value =
          PlistValue::Array{i, std::string(random() % 300, static_cast<char>('a' + i % 26))};
      ASSERT_TRUE(table.assign(key, value));
      model.insert_or_assign(key, value);
    }
  }
  // Asks for the whole key range, so removed keys are checked to be absent as well.
  for (int k = 0; k < 3000; ++k) {
    const std::string key = "key-" + std::to_string(k);
    const auto it = model.find(key);
    EXPECT_EQ(table.find(key), it == model.end() ? std::nullopt : std::optional(it->second));
  }
  EXPECT_EQ(table.sorted(), model);
  table.clear();
  EXPECT_TRUE(table.sorted().empty());
  EXPECT_EQ(table.find("key-1"), std::nullopt);
}

TEST(DurableKeyValueTable, AppendedChangesApplyInOrderOverWhatIsIndexed) {
  // As an open fills it: a snapshot's values, then a journal's sets and removals, indexed at the
  // end; some keys were already indexed (a snapshot read the slow way).
  DurableKeyValueTable table;
  std::map<std::string, PlistValue> model;
  // Produces the encoded bytes that table.append takes, whereas assign takes the value itself.
  const auto encoded = [](const PlistValue& value) {
    std::string bytes;
    DurableKeyValueEncoding::append(value, bytes);
    return bytes;
  };
  // Only numbers 0 to 499 are indexed here, while the later loop draws from 0 to 999. Appended
  // changes therefore meet both indexed keys and new ones.
  for (int k = 0; k < 500; ++k) {
    const std::string key = "indexed-" + std::to_string(k);
    ASSERT_TRUE(table.assign(key, PlistValue(k)));
    model[key] = PlistValue(k);
  }
  std::mt19937 random(11);
  table.reserveAppended(20000);
  for (int i = 0; i < 20000; ++i) {
    const std::string key =
        (random() % 2 ? "indexed-" : "appended-") + std::to_string(random() % 1000);
    if (random() % 3 == 0) {
      // A removal has to cancel an indexed value as well as an earlier append of the same key, yet
      // give way to a later append.
      table.appendRemoval(key);
      model.erase(key);
    } else {
      const PlistValue value = PlistValue::Array{i, std::string(random() % 200, 'v')};
      table.append(key, encoded(value));
      model.insert_or_assign(key, value);
    }
  }
  // Up to here the appended changes were only queued. For a key that was set, removed and set
  // again, the last set must win.
  table.indexAppended();
  EXPECT_EQ(table.sorted(), model);
  EXPECT_EQ(table.find("appended-1"),
            model.count("appended-1") ? std::optional(model["appended-1"]) : std::nullopt);
  // Indexed changes keep working after it.
  table.erase("indexed-1");
  ASSERT_TRUE(table.assign("appended-1", PlistValue(true)));
  EXPECT_EQ(table.find("indexed-1"), std::nullopt);
  EXPECT_EQ(table.find("appended-1"), PlistValue(true));
}

}  // namespace
}  // namespace platform
