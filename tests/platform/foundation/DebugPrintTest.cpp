/*
 * Pins the exact text of debugDescription, debugPrint and doubleDescription by comparing whole
 * strings, so any change in quoting, escaping or number format fails.
 */
#include "platform/foundation/DebugPrint.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

TEST(DebugPrint, QuotesAndEscapes) {
  // The "\xC2\x9B" literal is split because '2' would otherwise extend the hex escape. Those two
  // bytes are one scalar, U+009B, and print as a single escape, while other non-ASCII text stays
  // as it is.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "\"plain\""},
      {"say \"hi\"\n", "\"say \\\"hi\\\"\\n\""},
      {"it's\t\\", "\"it\\'s\\t\\\\\""},
      {std::string("a\0b", 3), "\"a\\0b\""},
      {"\x1b[0m", "\"\\u{1B}[0m\""},
      {"\x01\x7f", "\"\\u{01}\\u{7F}\""},
      {"\xC2\x9B"
       "2J",
       "\"\\u{9B}2J\""},
      {"caf\xC3\xA9 \xF0\x9F\x91\x8B", "\"caf\xC3\xA9 \xF0\x9F\x91\x8B\""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(debugDescription(text), expected);
}

TEST(DebugPrint, PrintsOneQuotedLine) {
  ::testing::internal::CaptureStdout();
  debugPrint(" [X] a ");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\" [X] a \"\n");
}

TEST(DebugPrint, DoubleDescriptions) {
  // 2^53 prints in full but 1e16 switches to an exponent.
  const std::vector<std::pair<double, std::string>> cases = {
      {1700000000.0, "1700000000.0"},
      {1700000123.456, "1700000123.456"},
      {0.0, "0.0"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {1e-5, "1e-05"},
      {1e16, "1e+16"},
      {9007199254740992.0, "9007199254740992.0"},
      {NAN, "nan"},
      {-INFINITY, "-inf"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(doubleDescription(value), expected);
}

}  // namespace
}  // namespace platform
