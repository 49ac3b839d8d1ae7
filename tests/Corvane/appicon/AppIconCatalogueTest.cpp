/*
 * Checks how alternate icon names are read from a bundle's property list and sorted, and when
 * switching the icon reaches the application. Each test builds a temporary bundle whose dictionary
 * the main-bundle lookups then read. The switching tests share a fixture that runs the main queue
 * after each call, so requests and printed errors can be checked at once.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Corvane/appicon/AppIconViewController.hpp"
#include "Corvane/appicon/NSBundleExtensions.hpp"
#include "Corvane/appicon/UIApplicationExtensions.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "tests/support/TemporaryBundle.hpp"

namespace corvane {
namespace {

using platform::PlistValue;
using testing::TemporaryBundle;

PlistValue::Dictionary infoWithIcons(const std::vector<std::string>& names) {
  PlistValue::Dictionary alternates;
  // The name is only a key here; its empty dictionary shows that an icon is listed even when its
  // entry holds no details.
  for (const auto& name : names) alternates[name] = PlistValue(PlistValue::Dictionary{});
  return {{"CFBundleIcons",
           PlistValue(PlistValue::Dictionary{{"CFBundleAlternateIcons", PlistValue(alternates)}})}};
}

std::vector<std::string> ids(const std::vector<AppIcon>& icons) {
  std::vector<std::string> out;
  for (const auto& icon : icons) {
    // A title mismatch is recorded without stopping the loop, so the caller still compares the
    // full order.
    EXPECT_EQ(icon.title, icon.id);
    out.push_back(icon.id);
  }
  return out;
}

TEST(AppIconCatalogue, IconsSortByScalarValuesAfterCanonicalNormalisation) {
  // "e" + combining acute (decomposed) and the precomposed "é" are the same name canonically and
  // both sort after every ASCII letter; digits come before capitals, capitals before lower case.
  TemporaryBundle bundle{infoWithIcons({"blue", "Light", "Dark", "2024", "\xC3\xA9t\xC3\xA9"})};
  EXPECT_EQ(ids(AppIconViewController::fetchData()),
            (std::vector<std::string>{"2024", "Dark", "Light", "blue", "\xC3\xA9t\xC3\xA9"}));

  // The literal is split after \xA9 because a hex escape takes in every hex digit that follows,
  // and "a" is one.
  TemporaryBundle decomposed{infoWithIcons({"e\xCC\x81z",
                                            "\xC3\xA9"
                                            "a",
                                            "f"})};
  // Compared as raw bytes, the decomposed name would come first, as its "e" is below "f".
  // Normalised, both accented names start with U+00E9, so "f" leads and "a" before "z" settles the
  // rest. The ids keep their original spelling.
  EXPECT_EQ(ids(AppIconViewController::fetchData()), (std::vector<std::string>{"f",
                                                                               "\xC3\xA9"
                                                                               "a",
                                                                               "e\xCC\x81z"}));
}

// Covers a missing outer dictionary, a missing inner one, and a string or number where a
// dictionary belongs. Each gives an empty list, both from the bundle directly and through the view
// controller.
TEST(AppIconCatalogue, MissingOrMistypedDictionariesGiveNoIcons) {
  const std::vector<PlistValue::Dictionary> infos = {
      {},
      {{"CFBundleIcons", PlistValue(PlistValue::Dictionary{})}},
      {{"CFBundleIcons", PlistValue("icons")}},
      {{"CFBundleIcons",
        PlistValue(PlistValue::Dictionary{{"CFBundleAlternateIcons", PlistValue(3)}})}},
  };
  for (const auto& info : infos) {
    TemporaryBundle bundle{info};
    EXPECT_TRUE(listIcons(*platform::NSBundle::mainBundle()).empty());
    EXPECT_TRUE(AppIconViewController::fetchData().empty());
  }
}

class SetAppIconTest : public ::testing::Test {
 protected:
  void SetUp() override { app->reset(); }
  void TearDown() override {
    // Runs work still queued before the reset, so that it cannot change the application's state
    // afterwards, when the next test relies on it.
    platform::RunLoop::main().runUntilIdle();
    app->reset();
  }
  // Calls setAppIcon, runs the main queue and returns what reached standard output.
  std::string switchTo(const std::optional<std::string>& name) {
    ::testing::internal::CaptureStdout();
    setAppIcon(*app, name);
    platform::RunLoop::main().runUntilIdle();
    return ::testing::internal::GetCapturedStdout();
  }
  // Counts requests since the last reset, so an unchanged count proves that a call asked for
  // nothing.
  std::size_t requests() const { return app->alternateIconRequests().size(); }

  TemporaryBundle bundle{infoWithIcons({"Dark", "Light", "blue"})};
  std::shared_ptr<platform::UIApplication> app = platform::UIApplication::sharedApplication();
};

// The count goes 0, 1, 1, 2: only a real change adds a request, and returning to the primary icon,
// given as nullopt, is one.
TEST_F(SetAppIconTest, SwitchesOnlyWhenTheIconDiffers) {
  EXPECT_EQ(switchTo(std::nullopt), "");  // primary asked while primary is current
  EXPECT_EQ(requests(), 0u);
  EXPECT_EQ(switchTo("Dark"), "");
  EXPECT_EQ(requests(), 1u);
  EXPECT_EQ(app->alternateIconName(), "Dark");
  EXPECT_EQ(switchTo("Dark"), "");  // already current
  EXPECT_EQ(requests(), 1u);
  EXPECT_EQ(switchTo(std::nullopt), "");  // back to the primary icon
  EXPECT_EQ(requests(), 2u);
  EXPECT_EQ(app->alternateIconName(), std::nullopt);
}

// "Neon" is not among the fixture's icons, so the request is made but fails and the primary icon
// stays. The error's description is printed as a quoted string, with its inner quotes escaped and
// one newline at the end.
TEST_F(SetAppIconTest, ARefusedNameIsAskedOnceAndPrintsOneQuotedLine) {
  const std::string printed = switchTo("Neon");
  EXPECT_EQ(requests(), 1u);
  EXPECT_EQ(printed,
            "\"Got error Error Domain=NSPOSIXErrorDomain Code=2 \\\"No such file or "
            "directory\\\"\"\n");
  EXPECT_EQ(app->alternateIconName(), std::nullopt);
}

// "Dark" is declared and differs from the current icon, so only the support flag can hold the
// request back.
TEST_F(SetAppIconTest, WithoutSupportNothingIsAskedOrPrinted) {
  app->setSupportsAlternateIcons(false);
  EXPECT_EQ(switchTo("Dark"), "");
  EXPECT_EQ(requests(), 0u);
}

}  // namespace
}  // namespace corvane
