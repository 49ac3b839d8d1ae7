#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Corvane/util/StringExtensions.hpp"

namespace corvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(StringEncodingTest, UrlEncodingKeepsPathCharactersAndEncodesAmpersands) {
  EXPECT_EQ(urlEncoded("a b&c/d?e"), "a%20b%26c/d%3Fe");
  EXPECT_EQ(urlEncoded("100%"), "100%25");
  EXPECT_EQ(urlEncoded("\u00e9"), "%C3%A9");
  EXPECT_EQ(urlEncoded("AZaz09!$'()*+,-./:=@_~"), "AZaz09!$'()*+,-./:=@_~");
  EXPECT_EQ(urlEncoded("#;\"<>[]\\^`{|}\t\n"), "%23%3B%22%3C%3E%5B%5D%5C%5E%60%7B%7C%7D%09%0A");
  EXPECT_EQ(urlEncoded(""), "");
  EXPECT_EQ(urlEncoded("a\xff"), std::nullopt);  // not UTF-8
}

TEST(StringEncodingTest, Base64RoundTripsUtf8Text) {
  EXPECT_EQ(base64Encoded(""), "");
  EXPECT_EQ(base64Encoded("abc"), "YWJj");
  EXPECT_EQ(base64Encoded("ab"), "YWI=");
  EXPECT_EQ(base64Encoded("\u00e9\U0001F44D"), "w6nwn5GN");
  EXPECT_EQ(base64Encoded("\xc3"), std::nullopt);

  EXPECT_EQ(base64Decoded("YWJj"), "abc");
  EXPECT_EQ(base64Decoded("YW Jj\n"), "abc");
  EXPECT_EQ(base64Decoded("Y\r\nW*I=\u00e9"), "ab");  // anything outside the alphabet is skipped
  EXPECT_EQ(base64Decoded(""), "");
  EXPECT_EQ(base64Decoded("w6nwn5GN"), "\u00e9\U0001F44D");
}

TEST(StringEncodingTest, Base64DecodingIsAbsentForMalformedInputOrNonUtf8Bytes) {
  // Not UTF-8; missing padding; padding inside; too much padding.
  for (const char* text : {"/w==", "YWJ", "YW=j", "Y==="}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(base64Decoded(text), std::nullopt);
  }
}

TEST(StringEncodingTest, HexDataDecodesPairsAndStopsAtTheFirstBadOne) {
  const struct {
    const char* text;
    Bytes expected;
  } cases[] = {
      {"48656c6c6f", {'H', 'e', 'l', 'l', 'o'}},
      {"0a 0B\n0c", {0x0A, 0x0B, 0x0C}},
      {"abc", {0xAB}},     // a lone trailing digit is dropped
      {"0x12", {}},        // "0x" is no byte
      {"12 3 4", {0x12}},  // "3 " is no byte: white space only between pairs
      {"", {}},
      {"  \t", {}},
      {"+f-0ff", {0x0F, 0x00, 0xFF}},  // signs read as the integer parse reads them
      {"-1ff", {}},
      {"ff\u00a0\u3000ee", {0xFF, 0xEE}},  // any white space scalar between pairs
      {"ff\u0661\u0662", {0xFF}},          // only ASCII digits count
      {"ff\xff", {0xFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(hexData(c.text).vector(), c.expected);
  }
}

TEST(StringEncodingTest, ConvertHexAppendsFromAPosition) {
  const std::u32string scalars = U"zz0102";
  EXPECT_EQ(convertHex(scalars, 2, {0xAA}), (Bytes{0xAA, 0x01, 0x02}));
  EXPECT_EQ(convertHex(scalars, 0, {0xAA}), (Bytes{0xAA}));
  EXPECT_EQ(convertHex(scalars, 6, {0xAA}), (Bytes{0xAA}));
  EXPECT_EQ(convertHex(scalars, 99, {}), Bytes{});
}

}  // namespace
}  // namespace corvane
