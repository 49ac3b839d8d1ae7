/*
 * Checks that property list values survive being written to binary or XML and read back, that
 * malformed or over-deep input yields no value, and that numbers, dates, text and base64 convert
 * by fixed rules. A round trip writes a value, parses the bytes and compares the result with the
 * original, so a failed parse shows as a mismatch. One test goes further and passes a value
 * through the user defaults store.
 */
#include "platform/foundation/PlistValue.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/foundation/JSONCoding.hpp"
#include "platform/foundation/NSUserDefaults.hpp"
#include "tests/support/Printers.hpp"
#include "tests/support/TemporaryBundle.hpp"

namespace platform {
namespace {

// The values sit where a lossy format would show: 9007199254740993 is 2^53 + 1, the first whole
// number a double cannot hold, the date has half a second, the bytes include 0x00 and 0xff, and
// the list ends in an empty list.
PlistValue sample() {
  return PlistValue::Dictionary{
      {"flag", true},
      {"count", -42},
      {"big", std::int64_t{9007199254740993}},
      {"ratio", 2.5},
      {"name", "Notes Plus"},
      {"bytes", Data{0x00, 0xff, 0x10}},
      {"when", Date::dateWithTimeIntervalSince1970(1700000000.5)},
      {"list", PlistValue::Array{1, "two", PlistValue::Array{}}},
  };
}

TEST(PlistValue, BinaryAndXMLRoundTripKeepEveryKind) {
  const PlistValue value = sample();
  EXPECT_EQ(PlistValue::fromPlistBytes(value.toBinaryPlist()), value);
  // XML dates carry whole seconds only, as the file format defines them.
  auto xmlSample = *sample().asDictionary();
  xmlSample["when"] = Date::dateWithTimeIntervalSince1970(1700000000);
  const PlistValue xmlValue(xmlSample);
  EXPECT_EQ(PlistValue::fromPlistBytes(Data::fromString(xmlValue.toXMLPlist())), xmlValue);
}

TEST(PlistValue, NullIsAKindOfItsOwnThatFilesLeaveOut) {
  const PlistValue null = PlistValue::null();
  EXPECT_TRUE(null.isNull());
  EXPECT_EQ(null.kind(), PlistValue::Kind::Null);
  EXPECT_FALSE(null.isNumber());
  EXPECT_EQ(null.integerValue(), std::nullopt);
  EXPECT_EQ(null.description(), "<null>");
  EXPECT_EQ(null, PlistValue::null());
  EXPECT_NE(null, PlistValue(false));
  // The null lies one level down, inside the array, so containsNull() must search nested
  // containers. Writing shortens that array from two items to one.
  const PlistValue nested = PlistValue::Dictionary{{"a", PlistValue::Array{1, null}}, {"b", 2}};
  EXPECT_TRUE(nested.containsNull());
  EXPECT_FALSE(sample().containsNull());
  // Written files have no null: it is left out of its container, and a lone null writes nothing.
  EXPECT_EQ(PlistValue::fromPlistBytes(nested.toBinaryPlist()),
            PlistValue(PlistValue::Dictionary{{"a", PlistValue::Array{1}}, {"b", 2}}));
  EXPECT_TRUE(null.toBinaryPlist().empty());
  EXPECT_TRUE(null.toXMLPlist().empty());
}

TEST(PlistValue, GarbageIsNotAPropertyList) {
  EXPECT_FALSE(PlistValue::fromPlistBytes(Data{}));
  EXPECT_FALSE(PlistValue::fromPlistBytes(Data::fromString("bplist00 not really")));
  EXPECT_FALSE(PlistValue::fromPlistBytes(Data::fromString("<plist><dict><key>a</key>")));
}

TEST(PlistValue, DeeplyNestedXMLIsRefusedNotAStackOverflow) {
  auto nested = [](int levels) {
    std::string text = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < levels; ++i) text += "<array>";
    text += "<integer>1</integer>";
    for (int i = 0; i < levels; ++i) text += "</array>";
    return Data::fromString(text + "</plist>");
  };
  const auto value = PlistValue::fromPlistBytes(nested(512));
  ASSERT_TRUE(value);
  const PlistValue* inner = &*value;
  // Steps through 512 arrays by pointer, without copying, to reach the integer. With 512 accepted
  // and 1000 refused, the depth limit lies between the two.
  for (int i = 0; i < 512; ++i) inner = &inner->asArray()->front();
  EXPECT_EQ(*inner, PlistValue(1));
  EXPECT_FALSE(PlistValue::fromPlistBytes(nested(1000)));
  EXPECT_FALSE(PlistValue::fromPlistBytes(nested(1000000)));
}

TEST(PlistValue, XMLGuardReadsMarkupAsAParserDoes) {
  // Opens 5000 arrays and never really closes one. A depth guard that took the hidden closing tag
  // for a real one would count back down after each step and see no deep nesting.
  auto nestedBehind = [](const std::string& hideClose) {
    std::string text = "<plist>";
    for (int i = 0; i < 5000; ++i) text += "<array>" + hideClose;
    return Data::fromString(text + "</plist>");
  };
  // Closing tags inside comments, CDATA or attribute values close nothing.
  EXPECT_FALSE(PlistValue::fromPlistBytes(nestedBehind("<!-- </array> -->")));
  EXPECT_FALSE(PlistValue::fromPlistBytes(nestedBehind("<![CDATA[</array>]]>")));
  EXPECT_FALSE(PlistValue::fromPlistBytes(nestedBehind("<?pi </array> ?>")));
  // NUL, as a byte or a character reference, is no XML character.
  EXPECT_FALSE(PlistValue::fromPlistBytes(
      Data::fromString("<plist><dict><key>k</key><string>a&#x0;b</string></dict></plist>")));
  // The length is given because a plain C string would end at the NUL: 15 characters before it,
  // the NUL itself and 17 after it make 33.
  EXPECT_FALSE(PlistValue::fromPlistBytes(
      Data::fromString(std::string("<plist><string>\0</string></plist>", 33))));
  // The same markup in a well-formed file still reads.
  EXPECT_EQ(PlistValue::fromPlistBytes(Data::fromString(
                "<?xml version=\"1.0\"?><!-- </dict> --><plist version=\"1.0\"><dict>"
                "<key>k</key><string>v</string><!-- <array> --></dict></plist>")),
            PlistValue(PlistValue::Dictionary{{"k", "v"}}));
}

TEST(PlistValue, NumberBridges) {
  EXPECT_EQ(PlistValue(true).integerValue(), 1);
  // Fractions are cut toward zero, so -3.9 gives -3 and not -4, and 1e300, far beyond 64 bits,
  // stops at the largest integer. Text is not parsed as a number, even when it is all digits.
  EXPECT_EQ(PlistValue(-3.9).integerValue(), -3);
  EXPECT_EQ(PlistValue(1e300).integerValue(), INT64_MAX);
  EXPECT_EQ(PlistValue(7).doubleValue(), 7.0);
  EXPECT_EQ(PlistValue(0.0).boolValue(), false);
  EXPECT_FALSE(PlistValue("12").integerValue());
}

TEST(PlistValue, UnsignedIntegersBridgeAsTheirValueOrSaturate) {
  const PlistValue max(std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(max.kind(), PlistValue::Kind::UnsignedInteger);
  EXPECT_TRUE(max.isNumber());
  EXPECT_EQ(max.integerValue(), std::numeric_limits<std::int64_t>::max());
  // 2^64 - 1 has no exact double; the nearest is 2^64, one higher.
  EXPECT_EQ(max.doubleValue(), 18446744073709551616.0);
  EXPECT_EQ(max.boolValue(), true);
  EXPECT_EQ(max.description(), "18446744073709551615");
  // Values that fit 64 signed bits are plain integers, whatever type they were made from.
  EXPECT_EQ(PlistValue(std::uint64_t{9223372036854775807u}).kind(), PlistValue::Kind::Integer);
  // 2^63 and the smallest signed value share one 64-bit pattern, so equality has to take the kind
  // into account.
  EXPECT_NE(PlistValue(std::uint64_t{1} << 63),
            PlistValue(std::numeric_limits<std::int64_t>::min()));
}

TEST(PlistValue, AStoreKeepsAnUnsignedIntegerAcrossARestart) {
  corvane::testing::TemporaryBundle bundle{{{"CFBundleIdentifier", "com.example.notes"}}};
  // Drops any shared instance made earlier, so that the next call opens a store while the
  // temporary bundle is in place. The second reset plays the restart: the value must then come
  // back from what was saved.
  NSUserDefaults::resetStandardUserDefaults();
  const PlistValue big(std::numeric_limits<std::uint64_t>::max() - 1);
  NSUserDefaults::standardUserDefaults()->setObject(big, "big");
  NSUserDefaults::resetStandardUserDefaults();
  auto reopened = NSUserDefaults::standardUserDefaults();
  EXPECT_EQ(reopened->valueForKey("big"), big);
  EXPECT_EQ(reopened->integerForKey("big"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(reopened->stringForKey("big"), "18446744073709551614");
  reopened.reset();
  NSUserDefaults::resetStandardUserDefaults();
}

TEST(PlistValue, DatesKeepTheirSecondsSince2001BitForBit) {
  // Each of these would round once on its way through seconds since 1970.
  for (double seconds : {0.1, 1e-300, -123456.789012345, 3.0e10 + 0.123456789, -1.5e9 - 1e-6}) {
    const Date date = Date::dateWithTimeIntervalSinceReferenceDate(seconds);
    // Compared with exact equality, not a tolerance. Going through 1970 would add 978307200, and
    // 1e-300 would vanish in that sum.
    EXPECT_EQ(date.timeIntervalSinceReferenceDate(), seconds);
    EXPECT_EQ(PlistValue::fromPlistBytes(PlistValue(date).toBinaryPlist()), PlistValue(date));
    EXPECT_EQ(JSONDecoder().decode<Date>(JSONEncoder().encode(date)), date);
  }
  EXPECT_EQ(Date().timeIntervalSince1970(), 0.0);
  EXPECT_EQ(Date::dateWithTimeIntervalSince1970(978307200.0).timeIntervalSinceReferenceDate(), 0.0);
  EXPECT_EQ(Date::dateWithTimeIntervalSince1970(1.5).timeIntervalSince1970(), 1.5);
}

TEST(PlistValue, DescriptionIsTheOrdinaryTextForm) {
  EXPECT_EQ(PlistValue("2.4.1").description(), "2.4.1");
  EXPECT_EQ(PlistValue(311).description(), "311");
  EXPECT_EQ(PlistValue(2.4).description(), "2.4");
}

TEST(Data, Base64RoundTripAndStrictDecoding) {
  // Lengths 0 to 6 cover each remainder modulo 3, which decides whether two, one or no padding
  // characters end the text.
  for (const char* text : {"", "f", "fo", "foo", "foob", "fooba", "foobar"}) {
    const Data data = Data::fromString(text);
    EXPECT_EQ(Data::fromBase64(data.base64EncodedString()), data) << text;
  }
  EXPECT_EQ(Data::fromString("foobar").base64EncodedString(), "Zm9vYmFy");
  EXPECT_EQ(Data::fromString("fo").base64EncodedString(), "Zm8=");
  // In turn: missing padding, padding before a data character, a lone character that carries 6
  // bits and so no whole byte, a character outside the alphabet, and leading padding.
  for (const char* bad : {"Zm9", "Zm=v", "Z===", "Zm9v!mFy", "=Zm8"}) {
    EXPECT_FALSE(Data::fromBase64(bad)) << bad;
  }
}

}  // namespace
}  // namespace platform
