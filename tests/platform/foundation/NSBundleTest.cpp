/*
 * Tests how a bundle finds its information dictionary, resources and localised strings, using a
 * temporary bundle on disk that the tests rewrite as they go, and how strings tables are parsed
 * from raw bytes. The bundle tests share a fixture and change the current locale, which is
 * process-wide and so has to be put back after each one. Lookups that fail give nothing, or the
 * key itself for strings, and names that would lead out of the bundle are treated like any other
 * miss. The table tests call parseStringsTable directly and need no bundle.
 */
#include "platform/foundation/NSBundle.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/foundation/NSLocale.hpp"
#include "platform/foundation/StringsTable.hpp"
#include "platform/foundation/UTF8.hpp"
#include "tests/support/TemporaryBundle.hpp"

namespace platform {
namespace {

using corvane::testing::TemporaryBundle;

class NSBundleTest : public ::testing::Test {
 protected:
  // The locale is set through a static call and would otherwise carry over into the next test.
  // Doing this in the destructor covers tests that stop early on a failed ASSERT too.
  ~NSBundleTest() override { NSLocale::setCurrentLocale(""); }
  TemporaryBundle bundle{{{"CFBundleIdentifier", "com.example.notes"}, {"CFBundleVersion", 311}}};
};

TEST_F(NSBundleTest, InformationDictionaryFromXMLOrBinaryAndReadAgainWhenChanged) {
  auto main = NSBundle::mainBundle();
  EXPECT_EQ(main->bundlePath(), bundle.bundlePath());
  EXPECT_EQ(main->bundleIdentifier(), "com.example.notes");
  EXPECT_EQ(main->objectForInfoDictionaryKey("CFBundleVersion"), PlistValue(311));
  EXPECT_FALSE(main->objectForInfoDictionaryKey("Missing"));

  // The same bundle object is used after the rewrite, so it must notice the changed file and not
  // answer from what it read before.
  bundle.writeInfo({{"CFBundleIdentifier", "com.example.other"}, {"Extra", "yes"}},
                   /*binary=*/true);
  EXPECT_EQ(main->bundleIdentifier(), "com.example.other");
  // Two entries means the new contents replace the old; CFBundleVersion from the first file is
  // gone.
  EXPECT_EQ(main->infoDictionary()->size(), 2u);

  bundle.writeInfo({{"CFBundleIdentifier", 5}});
  EXPECT_FALSE(main->bundleIdentifier()) << "an identifier that is not a string is none";
  bundle.removeInfo();
  EXPECT_FALSE(main->infoDictionary());
  // A file that is there but can't be parsed gives the same result as no file.
  bundle.writeResource("Info.plist", "not a property list");
  EXPECT_FALSE(main->infoDictionary());
}

TEST_F(NSBundleTest, ResourcesAtTheTopOrInTheLanguageFolderNeverOutside) {
  bundle.writeResource("icon-preview.png", "png");
  bundle.writeStrings("en", "\"a\" = \"b\";", "Other");
  auto main = NSBundle::mainBundle();
  const auto top = main->URLForResource("icon-preview", "png");
  ASSERT_TRUE(top);
  EXPECT_TRUE(top->isFileURL());
  EXPECT_EQ(top->path(), bundle.bundlePath() + "/icon-preview.png");
  EXPECT_TRUE(main->URLForResource("Other", "strings")) << "found in en.lproj";
  EXPECT_FALSE(main->URLForResource("missing", "png"));
  // Seen from en.lproj, "../Info.plist" names the bundle's own information file, which exists, so
  // the refusal is due to the ".." and not to a missing file.
  EXPECT_FALSE(main->URLForResource("../Info", "plist"));
  EXPECT_FALSE(main->URLForResource("..", ""));
}

TEST_F(NSBundleTest, LocalisedStringsFollowTheCurrentLocaleThenFallBackToTheKey) {
  bundle.writeStrings(
      "en", "/* English */\n\"Write Review\" = \"Write a Review\";\n\"Reviews\" = \"Reviews\";");
  // This table leaves out "Reviews" on purpose, so that the lookup below meets a language that
  // exists but lacks the key.
  bundle.writeStrings("fr", "\"Write Review\" = \"\\U00C9crire un avis\"; // commentaire");
  auto main = NSBundle::mainBundle();
  EXPECT_EQ(main->localizedStringForKey("Write Review"), "Write a Review");
  EXPECT_EQ(main->localizedStringForKey("No entry"), "No entry");
  // A fallback passed by the caller takes the place of the key as the result of a miss.
  EXPECT_EQ(main->localizedStringForKey("No entry", "Fallback"), "Fallback");
  NSLocale::setCurrentLocale("fr_FR");
  // The literal is split because \x takes every hex digit that follows, and the "c" of "crire" is
  // one.
  EXPECT_EQ(main->localizedStringForKey("Write Review"),
            "\xC3\x89"
            "crire un avis");
  EXPECT_EQ(main->localizedStringForKey("Reviews"), "Reviews") << "the key, not another language";
  // There is no German table, so the development language is used as a whole. That differs from
  // French above, where the table exists and only one key is missing.
  NSLocale::setCurrentLocale("de_DE");
  EXPECT_EQ(main->localizedStringForKey("Write Review"), "Write a Review") << "falls back to en";
}

TEST_F(NSBundleTest, LocalisationAndTableNamesNeverLeaveTheBundle) {
  TemporaryBundle outside{{}};
  outside.writeStrings("en", "\"Reviews\" = \"from outside\";");
  // If both temporary bundles have the same parent folder, this path leads from one into the
  // en.lproj of the other once ".lproj" is added.
  const std::string escape =
      "../" + std::filesystem::path(outside.bundlePath()).filename().string() + "/en";
  auto inside = NSBundle::bundleWithPath(bundle.bundlePath());
  ASSERT_TRUE(inside);

  // The path is tried in three places: as locale, as development region and as table name. "from
  // outside" would show that one of them was followed; the key shows that none was.
  NSLocale::setCurrentLocale(escape);
  EXPECT_EQ(inside->localizedStringForKey("Reviews"), "Reviews");
  // The locale is reset so that the next lookup depends on the development region.
  NSLocale::setCurrentLocale("");
  bundle.writeInfo({{"CFBundleDevelopmentRegion", escape}});
  EXPECT_EQ(inside->localizedStringForKey("Reviews"), "Reviews");
  bundle.writeStrings("en", "\"Other\" = \"inside\";");  // a folder for ".." to climb out of
  // One more "../" than in the cases above, because a table name is resolved from inside the
  // language folder.
  EXPECT_EQ(
      inside->localizedStringForKey("Reviews", std::nullopt, "../" + escape + ".lproj/Localizable"),
      "Reviews");
}

TEST(StringsTable, ParsesTheClassicFormAndRefusesBrokenText) {
  const auto table = parseStringsTable(Data::fromString(
      "// a comment\n\"quote\" = \"say \\\"hi\\\"\\n\";\n/* block */ plain = \"bare key\";\n"
      "\"alone\";\n\"emoji\" = \"\xF0\x9F\x91\x8B\";"));
  ASSERT_TRUE(table);
  EXPECT_EQ(table->at("quote"), "say \"hi\"\n");
  EXPECT_EQ(table->at("plain"), "bare key");
  // A key with no value stands for itself.
  EXPECT_EQ(table->at("alone"), "alone");
  EXPECT_EQ(table->at("emoji"), "\xF0\x9F\x91\x8B");

  // UTF-16 little-endian with its byte-order mark: "k" = "v";
  const Data utf16{0xFF, 0xFE, '"', 0, 'k', 0, '"', 0, '=', 0, '"', 0, 'v', 0, '"', 0, ';', 0};
  EXPECT_EQ(parseStringsTable(utf16)->at("k"), "v");

  // \U escapes name UTF-16 units: a surrogate pair is one scalar, a lone half U+FFFD.
  const std::vector<std::pair<std::string, std::string>> escapes = {
      {"\\U00C9", "\xC3\x89"},
      {"\\UD83D\\UDE00", "\xF0\x9F\x98\x80"},
      {"\\ud83d\\ude00!", "\xF0\x9F\x98\x80!"},
      {"\\UD83Dx", "\xEF\xBF\xBDx"},
      {"\\UDE00", "\xEF\xBF\xBD"},
      {"\\UD83D\\U0041",
       "\xEF\xBF\xBD"
       "A"},
  };
  // A pair is combined as 0x10000 + (0xD83D - 0xD800) * 0x400 + (0xDE00 - 0xDC00) = 0x1F600. In
  // the last case the first half becomes U+FFFD and the escape after it is still read on its own,
  // as "A".
  for (const auto& [escaped, expected] : escapes)
    EXPECT_EQ(parseStringsTable(Data::fromString("\"k\" = \"" + escaped + "\";"))->at("k"),
              expected)
        << escaped;

  // In order: no closing semicolon, an unclosed string, no equals sign, an unclosed comment and no
  // key.
  for (const char* broken :
       {"\"a\" = \"b\"", "\"a\" = \"b;", "\"a\" \"b\";", "/* open", "= \"b\";"})
    EXPECT_FALSE(parseStringsTable(Data::fromString(broken))) << broken;
}

TEST(StringsTable, PropertyListFormsInEveryEncodingAndOnlyWellFormedText) {
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-16\"?><plist><dict><key>k</key><string>v\xC3\xA9"
      "</string></dict></plist>";
  const std::map<std::string, std::string> expected{{"k", "v\xC3\xA9"}};
  // Encodes the document as UTF-16 in either byte order, with or without a byte-order mark, so
  // that it agrees with the encoding its declaration names.
  auto utf16 = [&](bool bigEndian, bool mark) {
    std::vector<std::uint8_t> bytes;
    if (mark)
      bytes =
          bigEndian ? std::vector<std::uint8_t>{0xFE, 0xFF} : std::vector<std::uint8_t>{0xFF, 0xFE};
    for (char16_t unit : utf8::toUTF16(xml)) {
      const auto high = static_cast<std::uint8_t>(unit >> 8);
      const auto low = static_cast<std::uint8_t>(unit & 0xFF);
      bytes.push_back(bigEndian ? high : low);
      bytes.push_back(bigEndian ? low : high);
    }
    return Data(std::move(bytes));
  };
  // Without a mark, the order has to be told from the bytes themselves: the opening "<" is 3C 00
  // in little-endian and 00 3C in big-endian.
  for (bool bigEndian : {false, true}) {
    for (bool mark : {false, true}) {
      EXPECT_EQ(parseStringsTable(utf16(bigEndian, mark)), expected) << bigEndian << mark;
    }
  }
  // Everything before "<plist>" is dropped because the original declaration says UTF-16, while
  // these bytes are UTF-8 with a mark.
  EXPECT_EQ(parseStringsTable(Data::fromString("\xEF\xBB\xBF<?xml version=\"1.0\"?>" +
                                               xml.substr(xml.find("<plist>")))),
            expected);
  // Text that is not well formed in its encoding is refused, in either form.
  EXPECT_FALSE(parseStringsTable(Data::fromString("\"k\" = \"\xFF\";")));
  // The last two bytes are the unit 0xDC00, a low surrogate with no high one before it. The text
  // in front of it is a complete entry.
  EXPECT_FALSE(parseStringsTable(Data{0xFF, 0xFE, '"', 0, 'k', 0, '"', 0, ';', 0, 0x00, 0xDC}));
  // C0 80 is an overlong form of U+0000, which UTF-8 does not allow.
  EXPECT_FALSE(parseStringsTable(
      Data::fromString("<plist><dict><key>k</key><string>\xC0\x80</string></dict></plist>")));
}

}  // namespace
}  // namespace platform
