/*
 * Checks that a separator goes in after every so many characters, but not after the last one. The
 * two forms share one table and must agree: insert changes its argument in place, inserting
 * returns the result.
 */
#include "Corvane/util/StringInsertExtensions.hpp"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(StringInsert, SeparatorAfterEveryNCharacters) {
  const struct {
    std::string text;
    std::string separator;
    long step;
    std::string result;
  } cases[] = {
      {"1234567", "-", 3, "123-456-7"},
      {"123456", "-", 3, "123-456"},
      {"12", "-", 3, "12"},
      {"", "-", 3, ""},
      {"12345678", " ", 4, "1234 5678"},
      {"abc", ", ", 1, "a, b, c"},
      {"abc", "", 1, "abc"},
      // Characters are grapheme clusters: an accent, a flag and a family stay whole.
      {"e\u0301e\u0301e\u0301", "|", 2, "e\u0301e\u0301|e\u0301"},
      {"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", " ", 1,
       "\U0001F1E9\U0001F1EA \U0001F1EB\U0001F1F7"},
      {"\U0001F468\u200D\U0001F469\u200D\U0001F467ab", "-", 1,
       "\U0001F468\u200D\U0001F469\u200D\U0001F467-a-b"},
      // A step of 0 or below leaves the text unchanged.
      {"1234", "-", 0, "1234"},
      {"1234", "-", -2, "1234"},
  };
  for (const auto& c : cases) {
    // insert overwrites its argument, so it gets a copy and c.text stays intact for inserting and
    // the failure message.
    std::string text = c.text;
    insert(text, c.separator, c.step);
    EXPECT_EQ(text, c.result) << c.text << " every " << c.step;
    EXPECT_EQ(inserting(c.text, c.separator, c.step), c.result) << c.text << " every " << c.step;
  }
}

TEST(StringInsert, InvalidUtf8IsKeptByteForByte) {
  // The literal is split because a b right after \xFF would be read as another hex digit.
  EXPECT_EQ(inserting("a\xFF"
                      "b",
                      "-", 1),
            "a-\xFF-b");
}

}  // namespace
}  // namespace corvane
