/*
 * Checks the default ubiquitous key-value store inside a temporary application bundle: values
 * written as one kind are read back as others, and an array is looked up again after the store has
 * been dropped and reopened. The fixture creates the bundle before SetUp runs, so the store a test
 * first asks for takes its identifier and home folder from it. The default store is shared by the
 * whole process, which is why it is reset on both sides of a test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/NSUbiquitousKeyValueStore.hpp"
#include "platform/foundation/NSUserDefaults.hpp"
#include "tests/support/Printers.hpp"
#include "tests/support/TemporaryBundle.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using corvane::testing::TemporaryBundle;

class UbiquitousKeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { NSUbiquitousKeyValueStore::resetDefaultStoreForTesting(); }
  void TearDown() override {
    NSUbiquitousKeyValueStore::resetDefaultStoreForTesting();
    // The durability test also opens the standard user defaults, so they are reset here too and do
    // not carry over into a later test.
    NSUserDefaults::resetStandardUserDefaults();
  }

  TemporaryBundle bundle_{{{"CFBundleIdentifier", "com.example.notes"}}};
};

TEST_F(UbiquitousKeyValueStoreTest, OperationsReadBackAsStored) {
  auto store = NSUbiquitousKeyValueStore::defaultStore();
  store->setData(Data::fromString("{\"a\":1}"), "json");
  store->setString("hello", "text");
  store->setLongLong(-9, "count");
  store->setDouble(2.9, "real");
  store->setBool(true, "flag");
  store->setObject(PlistValue("12"), "numeric-text");

  EXPECT_EQ(store->dataForKey("json"), Data::fromString("{\"a\":1}"));
  EXPECT_EQ(store->dataForKey("text"), std::nullopt);  // holds no data
  EXPECT_EQ(store->dataForKey("missing"), std::nullopt);
  EXPECT_EQ(store->valueForKey("text"), PlistValue("hello"));
  EXPECT_EQ(store->stringForKey("count"), "-9");
  // A real is cut toward zero when read as an integer, so 2.9 gives 2 and not 3.
  EXPECT_EQ(store->longLongForKey("real"), 2);
  EXPECT_EQ(store->longLongForKey("numeric-text"), 12);
  EXPECT_EQ(store->doubleForKey("count"), -9.0);
  EXPECT_TRUE(store->boolForKey("flag"));
  EXPECT_FALSE(store->boolForKey("missing"));

  store->removeObjectForKey("json");
  // Storing an absent value removes the key, through setObject as well as setString. Six keys were
  // stored and three go here, which leaves real, flag and numeric-text for the count of 3.
  store->setObject(std::nullopt, "text");
  store->setString(std::nullopt, "count");
  EXPECT_EQ(store->objectForKey("json"), std::nullopt);
  EXPECT_EQ(store->objectForKey("text"), std::nullopt);
  EXPECT_EQ(store->objectForKey("count"), std::nullopt);
  EXPECT_EQ(store->dictionaryRepresentation().size(), 3u);
}

TEST_F(UbiquitousKeyValueStoreTest, IsItsOwnDurableStoreBesideUserDefaults) {
  auto store = NSUbiquitousKeyValueStore::defaultStore();
  EXPECT_EQ(NSUbiquitousKeyValueStore::defaultStore(), store);
  EXPECT_EQ(store->filePath(), fs::path(bundle_.homePath()) /
                                   "Library/UbiquitousKeyValueStore/com.example.notes.plist");
  store->setArray(PlistValue::Array{1, 2}, "shared-key");
  EXPECT_EQ(NSUserDefaults::standardUserDefaults()->objectForKey("shared-key"), std::nullopt);
  store.reset();

  NSUbiquitousKeyValueStore::resetDefaultStoreForTesting();
  EXPECT_EQ(NSUbiquitousKeyValueStore::defaultStore()->arrayForKey("shared-key"),
            (PlistValue::Array{1, 2}));
  EXPECT_TRUE(NSUbiquitousKeyValueStore::defaultStore()->synchronize());
}

}  // namespace
}  // namespace platform
