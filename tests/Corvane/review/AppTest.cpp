/*
 * Checks how the application's names, identifier and version line are read from the information
 * dictionary. A TemporaryBundle is put in place before the static App readers are called; they
 * take no bundle argument, so the bundle object has to outlive the calls. The name readers answer
 * nullopt for an entry that is missing or not a string, while the version line keeps its fixed
 * punctuation around empty parts.
 */
#include "Corvane/review/App.hpp"

#include <gtest/gtest.h>

#include "tests/support/TemporaryBundle.hpp"

namespace corvane {
namespace {

using platform::PlistValue;
using testing::TemporaryBundle;

struct VersionCase {
  const char* title;
  PlistValue::Dictionary info;
  std::string version;
};

TEST(App, VersionLine) {
  const std::vector<VersionCase> cases = {
      {"all facts",
       {{"CFBundleDisplayName", "Notes Plus"},
        {"CFBundleName", "Notes"},
        {"CFBundleShortVersionString", "2.4"},
        {"CFBundleVersion", "311"}},
       "Notes Plus v2.4 (311)"},
      {"bundle name only",
       {{"CFBundleName", "Notes"}, {"CFBundleShortVersionString", "1.0"}},
       "Notes v1.0 ()"},
      {"display name not a string",
       {{"CFBundleDisplayName", 7}, {"CFBundleName", "Notes"}, {"CFBundleVersion", "9"}},
       "Notes v (9)"},
      {"numbers for version and build",
       {{"CFBundleDisplayName", "Notes Plus"},
        {"CFBundleShortVersionString", 2.5},
        {"CFBundleVersion", 311}},
       "Notes Plus v2.5 (311)"},
      {"both version keys missing", {{"CFBundleDisplayName", "Notes Plus"}}, "Notes Plus v ()"},
      {"no name at all",
       {{"CFBundleShortVersionString", "2.4"}, {"CFBundleVersion", "311"}},
       " v2.4 (311)"},
  };
  TemporaryBundle bundle;
  for (const auto& c : cases) {
    // Comparing addresses picks the second case alone for the binary form. A write has to replace
    // the dictionary whole: were it merged, the third case would still show 1.0 from the second
    // instead of an empty version.
    bundle.writeInfo(c.info, /*binary=*/&c == &cases[1]);
    EXPECT_EQ(App::appVersion(), c.version) << c.title;
  }
}

TEST(App, NamesRequireStrings) {
  TemporaryBundle bundle({{"CFBundleDisplayName", 42},
                          {"CFBundleName", "Notes"},
                          {"CFBundleIdentifier", "com.example.notes"}});
  // The number is not turned into text, and the bundle name does not stand in for it here,
  // although the version line does fall back to that name.
  EXPECT_EQ(App::appDisplayName(), std::nullopt);
  EXPECT_EQ(App::appBundleName(), "Notes");
  EXPECT_EQ(App::appBundleId(), "com.example.notes");
}

TEST(App, MissingInformationDictionary) {
  TemporaryBundle bundle;
  bundle.removeInfo();
  EXPECT_EQ(App::appBundleId(), std::nullopt);
  EXPECT_EQ(App::appDisplayName(), std::nullopt);
  EXPECT_EQ(App::appVersion(), " v ()");
}

}  // namespace
}  // namespace corvane
