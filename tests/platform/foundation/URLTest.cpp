/*
 * Checks URL parsing by comparing a table of strings against whether a URL results, then reads
 * components back from one parsed address and from file URLs built out of paths.
 */
#include "platform/foundation/URL.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace platform {
namespace {

TEST(URL, ValidatesAddressText) {
  // The rejected rows each break one rule: only a port may follow the closing bracket, a percent
  // escape needs two hex digits, and a fragment cannot hold a second '#'.
  const std::vector<std::pair<const char*, bool>> cases = {
      {"https://example.com/a?b=c#d", true},
      {"http://[::1]:8080/", true},
      {"http://[::1]/", true},
      {"http://[::1]x/", false},
      {"http://[::1]x:80/", false},
      {"http://[::1/", false},
      {"http://a:8x/", false},
      {"http://a b/", false},
      {"http://a/%4", false},
      {"http://a/#x#y", false},
      {"", false},
  };
  for (const auto& [text, valid] : cases)
    EXPECT_EQ(URL::URLWithString(text).has_value(), valid) << text;
  const auto v6 = *URL::URLWithString("http://[::1]:8080/p%20q");
  EXPECT_EQ(v6.host(), "::1");
  EXPECT_EQ(v6.port(), 8080);
  EXPECT_EQ(v6.path(), "/p q");
}

TEST(URL, FileAddressesOfAbsoluteAndRelativePaths) {
  // Left unescaped, '?' and '#' would start a query and a fragment, cutting the path short.
  const URL absolute = URL::fileURLWithPath("/tmp/some file?#.txt");
  EXPECT_EQ(absolute.absoluteString(), "file:///tmp/some%20file%3F%23.txt");
  EXPECT_EQ(absolute.path(), "/tmp/some file?#.txt");
  EXPECT_EQ(absolute.pathExtension(), "txt");

  const URL relative = URL::fileURLWithPath("icons/a.png");
  EXPECT_EQ(relative.path(), (std::filesystem::current_path() / "icons/a.png").string());
  EXPECT_EQ(relative.host(), "");
}

}  // namespace
}  // namespace platform
