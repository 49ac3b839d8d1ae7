/*
 * Tests the tool through EngineStateTool::run against a store on disk. For each test the fixture
 * seeds a temporary home through DaroravuScope; its run helper captures the status and both
 * streams, and reopened drops the shared defaults object so that checks see what the tool wrote.
 * The tests cover the printed table, changes, rejected arguments, and stores that are missing,
 * ambiguous, unreadable or damaged.
 */
#include "tools/corvane-state/EngineStateTool.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Corvane/testing/DaroravuScope.hpp"
#include "platform/foundation/NSUserDefaults.hpp"

namespace corvane::tools {
namespace {

namespace fs = std::filesystem;
using platform::NSUserDefaults;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// A home left by a host application's engine: three launches, a score of 57, a request at
// 1700000000 (2023-11-14 22:13:20 UTC) and the developer message shown; plus one value of the
// host's own.
class EngineStateToolTest : public ::testing::Test {
 protected:
  EngineStateToolTest() {
    // The tool prints local time, so the zone is fixed to make the expected text the same on each
    // machine. tzset applies it, because localtime_r need not read TZ itself.
    setenv("TZ", "UTC", 1);
    tzset();
    // Together these calls leave the launch count at 3, which the first test expects to see.
    scope.engine();
    scope.launch();
    scope.interrupt();
    scope.interrupt();
    defaults()->setInteger(57, Daroravu::kUserScoreKey);
    defaults()->setDouble(1700000000.0, Daroravu::kLastReviewShownKey);
    defaults()->setBool(true, Daroravu::kAskedUserForReviewKey);
    // A key outside the tool's five, used to show that reset leaves it alone.
    defaults()->setObject(platform::PlistValue("teal"), "tint");
    // Waits for the identifier to arrive, so that its row is filled in before a test runs the
    // tool.
    EXPECT_EQ(scope.waitForAppStoreId(), testing::DaroravuScope::kDefaultAppStoreId);
  }

  static std::shared_ptr<NSUserDefaults> defaults() {
    return NSUserDefaults::standardUserDefaults();
  }

  Outcome run(std::vector<std::string> arguments) {
    std::ostringstream out, err;
    const int status = EngineStateTool(out, err).run(arguments);
    return {status, out.str(), err.str()};
  }

  // The store as the next start of the application reads it from disk.
  static std::shared_ptr<NSUserDefaults> reopened() {
    // Without this the shared object could still answer with values from before the tool ran.
    NSUserDefaults::resetStandardUserDefaults();
    return defaults();
  }

  fs::path preferences() const { return fs::path(scope.homePath()) / "Library" / "Preferences"; }

  // Built before the constructor's body runs, and new for each test, since GoogleTest makes a
  // fixture object per test.
  testing::DaroravuScope scope;
};

TEST_F(EngineStateToolTest, ShowsTheFiveValuesReadably) {
  const auto shown = run({"--home", scope.homePath()});
  EXPECT_EQ(shown.status, EngineStateTool::kDone) << shown.err;
  EXPECT_NE(shown.out.find("com.example.host.plist"), std::string::npos) << shown.out;
  // These are whole rows with their padding, so a change to a label or column width in the tool
  // must be made here too.
  for (const char* line : {
           "App Store identifier  daroravu_appStoreAppId          1234567890\n",
           "launch count          daroravu_appLanchCount          3\n",
           "user score            daroravu_userScore              57\n",
           "last review request   daroravu_lastReviewShown        2023-11-14 22:13:20 +0000 "
           "(1700000000.0)\n",
           "developer message     daroravu_askedUserForReview     shown\n",
       })
    EXPECT_NE(shown.out.find(line), std::string::npos) << line << "in:\n" << shown.out;
}

TEST_F(EngineStateToolTest, SetsAndResetsThroughTheStoreLeavingOtherKeysAlone) {
  EXPECT_EQ(run({"--home", scope.homePath(), "set-score", "7"}).status, EngineStateTool::kDone);
  // The command may also stand before the options.
  EXPECT_EQ(run({"set-launches", "12", "--home", scope.homePath()}).status, EngineStateTool::kDone);
  auto store = reopened();
  EXPECT_EQ(store->integerForKey(Daroravu::kUserScoreKey), 7);
  EXPECT_EQ(store->integerForKey(Daroravu::kLaunchCountKey), 12);
  // Setting the score and launches must not disturb the engine's other values.
  EXPECT_TRUE(store->boolForKey(Daroravu::kAskedUserForReviewKey));

  const auto reset = run({"--home", scope.homePath(), "--domain", "com.example.host", "reset"});
  EXPECT_EQ(reset.status, EngineStateTool::kDone) << reset.err;
  EXPECT_NE(reset.out.find("not looked up yet"), std::string::npos) << reset.out;
  EXPECT_NE(reset.out.find("never"), std::string::npos) << reset.out;
  store = reopened();
  // Asks for the object, not a number, so that a key left behind with the value 0 would still
  // fail.
  for (const char* key :
       {Daroravu::kAppStoreIdKey, Daroravu::kLaunchCountKey, Daroravu::kUserScoreKey,
        Daroravu::kLastReviewShownKey, Daroravu::kAskedUserForReviewKey})
    EXPECT_FALSE(store->objectForKey(key)) << key;
  EXPECT_EQ(store->objectForKey("tint"), platform::PlistValue("teal"));
}

TEST_F(EngineStateToolTest, RefusesBadArgumentsWithoutTouchingTheStore) {
  // In order: a negative number, trailing letters, a value beyond 64 bits, a missing value, both
  // --home and --app, neither of them, and an unknown command.
  const std::vector<std::vector<std::string>> invocations = {
      {"--home", scope.homePath(), "set-score", "-1"},
      {"--home", scope.homePath(), "set-score", "12abc"},
      {"--home", scope.homePath(), "set-launches", "99999999999999999999"},
      {"--home", scope.homePath(), "set-score"},
      {"--home", scope.homePath(), "--app", "notes", "show"},
      {"show"},
      {"--home", scope.homePath(), "forget"},
  };
  for (const auto& arguments : invocations) {
    const auto outcome = run(arguments);
    EXPECT_EQ(outcome.status, EngineStateTool::kUsageError) << arguments.back();
    EXPECT_FALSE(outcome.err.empty());
  }
  // The seeded score is still there, so the refused set-score calls stored nothing.
  EXPECT_EQ(reopened()->integerForKey(Daroravu::kUserScoreKey), 57);
}

TEST_F(EngineStateToolTest, MissingUnreadableOrDamagedStoresAreClearErrors) {
  // This folder is never created, so the search for domains comes back empty.
  const auto empty = scope.homePath() + "/nothing-here";
  auto outcome = run({"--home", empty});
  EXPECT_EQ(outcome.status, EngineStateTool::kStoreError);
  EXPECT_NE(outcome.err.find("no store under"), std::string::npos) << outcome.err;

  // A named domain skips that search and fails later, at the check for its files, with a different
  // message.
  outcome = run({"--home", scope.homePath(), "--domain", "com.example.other"});
  EXPECT_EQ(outcome.status, EngineStateTool::kStoreError);
  EXPECT_NE(outcome.err.find("no store for com.example.other"), std::string::npos);

  // Two stores: the tool will not guess.
  NSUserDefaults::make("com.example.other")->setInteger(1, "x");
  outcome = run({"--home", scope.homePath()});
  EXPECT_EQ(outcome.status, EngineStateTool::kStoreError);
  // The tool sorts the domains it finds, so their order in the message is fixed.
  EXPECT_NE(outcome.err.find("com.example.host com.example.other"), std::string::npos)
      << outcome.err;

  // A snapshot that is a folder cannot be read; one of garbage is damaged. Neither is changed.
  fs::create_directories(preferences() / "com.example.folder.plist");
  // The folder passes the existence check, but reading it as a file fails.
  outcome = run({"--home", scope.homePath(), "--domain", "com.example.folder"});
  EXPECT_EQ(outcome.status, EngineStateTool::kStoreError);
  EXPECT_NE(outcome.err.find("cannot read"), std::string::npos) << outcome.err;

  const auto damaged = preferences() / "com.example.damaged.plist";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // tool reads it.
  std::ofstream(damaged) << "not a property list";
  // Uses reset, a command that writes, to show that the damage check comes before any change.
  outcome = run({"--home", scope.homePath(), "--domain", "com.example.damaged", "reset"});
  EXPECT_EQ(outcome.status, EngineStateTool::kStoreError);
  EXPECT_NE(outcome.err.find("is damaged"), std::string::npos) << outcome.err;
  std::ifstream in(damaged);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a property list");
  // A file set aside would carry ".corrupt-" in its name; finding none shows that the damaged
  // store was not opened.
  for (const auto& entry : fs::directory_iterator(preferences()))
    EXPECT_EQ(entry.path().string().find(".corrupt-"), std::string::npos) << "nothing set aside";
}

}  // namespace
}  // namespace corvane::tools
