/*
 * Checks the XML side of PlistValue in both directions: which documents the reader accepts or
 * refuses, and which values the writer can put into XML. Reader tests wrap a fragment with
 * document() and parse it through read(), or hand whole documents to fromPlistBytes() where the
 * prolog or the encoding is the point. Writer tests go through throughXML(), which writes a value
 * and parses the result, so they depend on the reader being right. A refusal shows as an empty
 * optional from the reader and as an empty string from the writer, with the reason in an optional
 * error string. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/foundation/PlistValue.hpp"
#include "platform/foundation/UTF8.hpp"
#include "tests/support/Printers.hpp"

namespace platform {
namespace {

constexpr const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

// A document whose <plist> holds `body`.
Data document(const std::string& body) {
  return Data::fromString(std::string(kHeader) + "<plist version=\"1.0\">" + body + "</plist>");
}

// The depth is the ordinary limit, spelled out because the error pointer comes after it in the
// parameter list.
std::optional<PlistValue> read(const std::string& body, std::string* error = nullptr) {
  return PlistValue::fromPlistBytes(document(body), PlistValue::kMaxNestingDepth, error);
}

// The value read back from what the XML writer made of `value`.
std::optional<PlistValue> throughXML(const PlistValue& value) {
  const std::string text = value.toXMLPlist();
  // An empty text is how the writer reports a refusal. Turning it into nullopt makes a comparison
  // with the expected value fail at the writer instead of feeding nothing to the parser.
  if (text.empty()) return std::nullopt;
  return PlistValue::fromPlistBytes(Data::fromString(text));
}

Date utc(double sinceReference) {
  return Date::dateWithTimeIntervalSinceReferenceDate(sinceReference);
}

TEST(XMLPropertyList, IntegersCoverSixtyFourSignedAndUnsignedBitsAndNoMore) {
  // The first four rows sit on the edges of the two 64-bit ranges: 2^63 - 1 and -2^63 for signed,
  // then 2^63 and 2^64 - 1, which only an unsigned integer can hold.
  const std::vector<std::pair<std::string, PlistValue>> readable{
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", PlistValue(std::uint64_t{1} << 63)},
      {"18446744073709551615", PlistValue(std::numeric_limits<std::uint64_t>::max())},
      {"0123", 123},  // leading zeros are decimal, not octal
      {"-0", 0},
      {"+42", 42},
      {"0x1F", 31},
      {" \n\t7\n", 7},
  };
  for (const auto& [text, expected] : readable) {
    EXPECT_EQ(read("<integer>" + text + "</integer>"), expected) << text;
  }
  // 2^63 is one more than the signed maximum, so the reader has to switch to the unsigned kind;
  // kept in 64 signed bits it would turn into -2^63.
  EXPECT_TRUE(read("<integer>9223372036854775808</integer>")->isUnsignedInteger());
  // The first two are one step outside the range at either end: 2^64, which would wrap to 0 in 64
  // bits, and -2^63 - 1. They must be refused, not wrapped or clamped.
  for (const char* text :
       {"18446744073709551616", "-9223372036854775809", "99999999999999999999"}) {
    std::string error;
    EXPECT_FALSE(read(std::string("<integer>") + text + "</integer>", &error)) << text;
    // The message has to quote the offending number, so whoever reads it can find the number in
    // the document.
    EXPECT_NE(error.find(text), std::string::npos) << error;
  }
  // Written in decimal over the whole range, and read back as the same kind.
  for (const PlistValue& value :
       {PlistValue(std::numeric_limits<std::int64_t>::min()), PlistValue(std::uint64_t{1} << 63),
        PlistValue(std::numeric_limits<std::uint64_t>::max())}) {
    EXPECT_EQ(throughXML(value), value);
  }
  // Looks at the text itself because a round trip can't prove the spelling: the reader also takes
  // hexadecimal, so a writer using it could still pass the loop above.
  EXPECT_NE(PlistValue(std::numeric_limits<std::uint64_t>::max())
                .toXMLPlist()
                .find("<integer>18446744073709551615</integer>"),
            std::string::npos);
}

TEST(XMLPropertyList, ScalarsMustBeOfTheirKind) {
  // Several entries begin with something valid, such as 12abc, 1.5x and 1e, so a parser that stops
  // at the first bad character and keeps the prefix would let them through. The dates cover
  // calendar rules as well as syntax: 2001 is no leap year, February has no 30th, hour 24 is
  // refused, and both the T and the Z are required.
  const std::vector<std::string> bad{
      "<integer>not integer</integer>",
      "<integer></integer>",
      "<integer>12abc</integer>",
      "<integer>1 2</integer>",
      "<integer>0x</integer>",
      "<real>abc</real>",
      "<real>1.5x</real>",
      "<real></real>",
      "<real>1e</real>",
      "<real>nan(1)</real>",
      "<date>garbage</date>",
      "<date>2004-13-45T99:99:99Z</date>",
      "<date>2001-02-29T00:00:00Z</date>",
      "<date>2004-02-30T12:00:00Z</date>",
      "<date>2004-01-01T24:00:00Z</date>",
      "<date>2004-01-01T00:00:00</date>",
      "<date>2004-01-01 00:00:00Z</date>",
      "<data>!!!!</data>",
      "<data>Z</data>",
      "<true>yes</true>",
  };
  for (const auto& body : bad) {
    std::string error;
    EXPECT_FALSE(read(body, &error)) << body;
    EXPECT_NE(error.find("is not"), std::string::npos) << body << ": " << error;
  }
  // Reals too large or too small for a double aren't errors: 1e999 becomes infinity and -1e-999
  // becomes negative zero. Dates count seconds from the start of 2001. The end of 29 February 2004
  // is 1095 + 60 = 1155 days later, or 99792000 seconds, and one second less gives 99791999.
  const std::vector<std::pair<std::string, PlistValue>> good{
      {"<real>-2.5e3</real>", -2500.0},
      {"<real>.5</real>", 0.5},
      {"<real>7</real>", 7.0},
      {"<real>1e999</real>", std::numeric_limits<double>::infinity()},
      {"<real>-1e-999</real>", -0.0},
      {"<real>-infinity</real>", -std::numeric_limits<double>::infinity()},
      {"<date>2004-02-29T23:59:59Z</date>", PlistValue(utc(99791999))},
      {"<date>1900-01-01T00:00:00Z</date>", PlistValue(utc(-3187296000))},
      {"<data> AP8 </data>", Data{0x00, 0xFF}},  // white space and no final padding
      {"<true/>", true},
      {"<false></false>", false},
      {"<string> a &amp; &lt;b&gt; <![CDATA[<c>]]></string>", " a & <b> <c>"},
  };
  for (const auto& [body, expected] : good) EXPECT_EQ(read(body), expected) << body;
  // NaN is unequal to itself, so it can't be a row in the table above.
  EXPECT_TRUE(std::isnan(*read("<real>NaN</real>")->asReal()));
  // -0.0 == 0.0 holds in floating point, so the table row would also accept a positive zero; only
  // the sign bit tells them apart.
  EXPECT_TRUE(std::signbit(*read("<real>-1e-999</real>")->asReal()));
}

TEST(XMLPropertyList, StructureIsChecked) {
  const std::vector<std::pair<std::string, std::string>> bad{
      {"<array><key>k</key></array>", "<key> outside a dictionary"},
      {"<dict><key>single key</key></dict>", "the key 'single key' has no value"},
      {"<dict><key>a</key><key>b</key><true/></dict>", "<key> where the value"},
      {"<dict><string>v</string></dict>", "without a key"},
      {"<string>a</string><string>b</string>", "more than one value"},
      {"", "holds no value"},
      {"<string><string>x</string></string>", "inside a scalar"},
      {"<true><false/></true>", "inside a scalar"},
      {"<array>text<true/></array>", "text outside"},
      {"<set/>", "<set> is not a property-list element"},
      {"<plist><true/></plist>", "<plist> inside <plist>"},
  };
  for (const auto& [body, expected] : bad) {
    std::string error;
    EXPECT_FALSE(read(body, &error)) << body;
    EXPECT_NE(error.find(expected), std::string::npos) << body << ": " << error;
    // The empty body is exempt because its error, a missing value, isn't required to name a line.
    if (!body.empty()) {
      // Searching backwards from position 0 can match only at the very start, so this is a test
      // for the prefix.
      EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
    }
  }
  std::string error;
  // Goes round read(), whose wrapper would supply the <plist> root that this document must lack.
  EXPECT_FALSE(PlistValue::fromPlistBytes(Data::fromString("<dict/>"), 512, &error));
  EXPECT_NE(error.find("not <plist>"), std::string::npos) << error;
  // A well-formed document of every container shape reads as written; the last of two equal
  // keys wins.
  EXPECT_EQ(read("<dict><key>a</key><array><dict/><array/></array><key>a</key><dict>"
                 "<key>b</key><integer>1</integer></dict></dict>"),
            PlistValue(PlistValue::Dictionary{{"a", PlistValue::Dictionary{{"b", 1}}}}));
}

TEST(XMLPropertyList, DeclarationsAndUndeclaredEntitiesAreRefused) {
  // Internal declarations are refused even when harmless, as the <!ELEMENT> row shows, and an
  // unknown entity is refused with or without the DOCTYPE. Control characters fail both as
  // character references and as raw bytes. The last literal is split after \x01 because the escape
  // would otherwise take the following b as another hex digit.
  const std::vector<std::string> bad{
      "<?xml version=\"1.0\"?><!DOCTYPE plist [ <!ENTITY e \"x\"> ]>"
      "<plist><string>&e;</string></plist>",
      "<?xml version=\"1.0\"?><!DOCTYPE plist [ <!ELEMENT plist ANY> ]><plist><true/></plist>",
      std::string(kHeader) + "<plist><string>&undeclared;</string></plist>",
      "<plist><string>&undeclared;</string></plist>",
      "<plist><string>a&#0;b</string></plist>",
      "<plist><string>a&#x1;b</string></plist>",
      std::string("<plist><string>a\0b</string></plist>", 34),
      "<plist><string>a\x01"
      "b</string></plist>",
  };
  for (const auto& text : bad) EXPECT_FALSE(PlistValue::fromPlistBytes(Data::fromString(text)));
}

// `text` in UTF-16 of the given byte order, with or without a byte-order mark.
Data utf16(const std::string& text, bool bigEndian, bool mark) {
  std::u16string units = utf8::toUTF16(text);
  // The mark goes in as an ordinary unit before the split into bytes, so it takes on the chosen
  // order: FE FF for big-endian, FF FE for little-endian.
  if (mark) units.insert(units.begin(), u'\uFEFF');
  std::vector<std::uint8_t> bytes;
  for (char16_t unit : units) {
    const auto high = static_cast<std::uint8_t>(unit >> 8);
    const auto low = static_cast<std::uint8_t>(unit & 0xFF);
    bytes.push_back(bigEndian ? high : low);
    bytes.push_back(bigEndian ? low : high);
  }
  return Data(std::move(bytes));
}

// UTF-16 is tried with a declaration and a mark, with the declaration alone and with the mark
// alone, so either one must be enough to recognise it. The emoji lies outside the 16-bit range and
// becomes a surrogate pair, which the reader has to join again.
TEST(XMLPropertyList, ReadsUTF8AndUTF16WithOrWithoutAByteOrderMark) {
  const std::string body = "<dict><key>caf\xC3\xA9</key><string>\xF0\x9F\x98\x80</string></dict>";
  const PlistValue expected = PlistValue::Dictionary{{"caf\xC3\xA9", "\xF0\x9F\x98\x80"}};
  const std::string plain = "<?xml version=\"1.0\"?><plist>" + body + "</plist>";
  const std::string declared =
      "<?xml version=\"1.0\" encoding=\"UTF-16\"?><plist>" + body + "</plist>";
  EXPECT_EQ(PlistValue::fromPlistBytes(Data::fromString("\xEF\xBB\xBF" + plain)), expected);
  for (bool bigEndian : {false, true}) {
    EXPECT_EQ(PlistValue::fromPlistBytes(utf16(declared, bigEndian, true)), expected) << bigEndian;
    EXPECT_EQ(PlistValue::fromPlistBytes(utf16(declared, bigEndian, false)), expected) << bigEndian;
    EXPECT_EQ(PlistValue::fromPlistBytes(utf16(plain, bigEndian, true)), expected) << bigEndian;
  }
}

TEST(XMLPropertyList, TextThatIsNotWellFormedIsRefused) {
  // Bytes that are not UTF-8, in a string or a key, and a lone surrogate in UTF-16.
  for (const std::string& body : {std::string("<string>\xFF</string>"),
                                  std::string("<dict><key>\xC0\x80</key><true/></dict>"),
                                  std::string("<string>\xED\xA0\x80</string>")}) {
    std::string error;
    EXPECT_FALSE(read(body, &error)) << body;
    EXPECT_NE(error.find("not well-formed"), std::string::npos) << error;
  }
  Data loneSurrogate = utf16("<plist><string>ab</string></plist>", false, true);
  std::vector<std::uint8_t> bytes = loneSurrogate.vector();
  // The mark takes 2 bytes and the 15 characters of <plist><string> take 2 each, so the 'a' is at
  // bytes 32 and 33, low byte first. A trailing surrogate with no leading one before it isn't
  // valid UTF-16.
  bytes[2 + 2 * 15] = 0x00;  // the 'a' becomes U+DC00
  bytes[2 + 2 * 15 + 1] = 0xDC;
  EXPECT_FALSE(PlistValue::fromPlistBytes(Data(std::move(bytes))));
}

TEST(XMLPropertyList, WriterKeepsEveryDateAndNegativeZero) {
  // Years aren't limited to four digits or to positive numbers. The year before 0001 is 0000, a
  // leap year, so -0001 starts 366 + 365 = 731 days earlier, and 731 * 86400 = 63158400 seconds
  // separate the last two rows.
  const std::vector<std::pair<double, std::string>> dates{
      {-3187296000, "1900-01-01T00:00:00Z"},   {3155673599, "2100-12-31T23:59:59Z"},
      {-0.5, "2000-12-31T23:59:59Z"},  // whole seconds, rounded down
      {252423993600, "10000-01-01T00:00:00Z"}, {-63177062400, "-0001-01-01T00:00:00Z"},
      {-63113904000, "0001-01-01T00:00:00Z"},
  };
  for (const auto& [seconds, text] : dates) {
    const PlistValue value(utc(seconds));
    EXPECT_NE(value.toXMLPlist().find("<date>" + text + "</date>"), std::string::npos) << text;
    // The fraction is lost in the text, so the expected date is floored too: -0.5 comes back as
    // -1. Cutting towards zero would give 0, the first second of 2001.
    EXPECT_EQ(throughXML(value), PlistValue(utc(std::floor(seconds)))) << text;
  }
  std::string error;
  // NaN names no moment, so the writer refuses the value and its error mentions the date.
  EXPECT_EQ(PlistValue(utc(std::numeric_limits<double>::quiet_NaN())).toXMLPlist(&error), "");
  EXPECT_NE(error.find("date"), std::string::npos);

  EXPECT_NE(PlistValue(-0.0).toXMLPlist().find("<real>-0.0</real>"), std::string::npos);
  const auto zero = throughXML(PlistValue(-0.0));
  ASSERT_TRUE(zero && zero->asReal());
  EXPECT_TRUE(std::signbit(*zero->asReal()));
  // These need a spelling that loses nothing: 0.1 has no exact binary form, -5e-324 is the
  // negative double closest to zero, and infinity has no digits.
  for (double real : {0.1, 1e300, -5e-324, 311.0, std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(throughXML(PlistValue(real)), PlistValue(real)) << real;
  }
}

TEST(XMLPropertyList, WriterRefusesTextXMLCannotCarry) {
  for (char32_t c = 0; c < 0x20; ++c) {
    if (c == '\t' || c == '\n' || c == '\r') continue;
    std::string text = "a";
    utf8::append(text, c);
    if (c == 0) text = std::string("a\0b", 3);
    // Each character is tried as a value and as a key, since the writer has to check both.
    for (const PlistValue& value :
         {PlistValue(text), PlistValue(PlistValue::Dictionary{{text, 1}})}) {
      std::string error;
      EXPECT_EQ(value.toXMLPlist(&error), "") << static_cast<int>(c);
      EXPECT_NE(error.find("cannot carry"), std::string::npos) << error;
    }
  }
  // U+FFFE and U+FFFF are valid UTF-8 but excluded from XML's character set; the last string isn't
  // UTF-8 at all.
  for (const char* text : {"\xEF\xBF\xBE", "\xEF\xBF\xBF", "\xFF"}) {
    EXPECT_EQ(PlistValue(text).toXMLPlist(), "") << text;
  }
  // What XML does carry comes back unchanged, a carriage return included.
  const PlistValue text = PlistValue::Dictionary{{"k\r\n&<>]]>", "\tline\r\nnext\r \x7F"}};
  EXPECT_EQ(throughXML(text), text);
}

TEST(XMLPropertyList, WriterLeavesNullsOutAndBoundsDepth) {
  // A null in an array is dropped without a placeholder, so the array gets shorter: {1, null}
  // comes back as {1}.
  const PlistValue withNull = PlistValue::Dictionary{
      {"a", PlistValue::Array{1, PlistValue::null()}}, {"b", PlistValue::null()}};
  EXPECT_EQ(throughXML(withNull), PlistValue(PlistValue::Dictionary{{"a", PlistValue::Array{1}}}));
  PlistValue deep = 1;
  // Builds exactly kMaxNestingDepth arrays around a scalar, the deepest value that may be written
  // and read; one more array makes the writer refuse.
  for (int i = 0; i < PlistValue::kMaxNestingDepth; ++i) deep = PlistValue::Array{deep};
  EXPECT_EQ(throughXML(deep), deep);
  EXPECT_EQ(PlistValue(PlistValue::Array{deep}).toXMLPlist(), "");
}

}  // namespace
}  // namespace platform
