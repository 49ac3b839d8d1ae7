/*
 * Checks how the engine finds its App Store identifier: the request it sends, the answers it
 * accepts, when it skips the lookup, how it announces the result and how long it waits. A scope
 * supplies scripted answers, a fresh store and a manual clock, and creating the engine starts the
 * lookup, so answers are scripted or held back before that. Tests then wait for the network to
 * finish before they read the engine or the user defaults. The last test replaces the scripted
 * service with a raw TLS server to control single bytes.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "Corvane/review/Daroravu.hpp"
#include "Corvane/testing/DaroravuScope.hpp"
#include "Corvane/testing/TestCertificateAuthority.hpp"
#include "Corvane/util/ServiceHosts.hpp"
#include "platform/foundation/NSNotificationCenter.hpp"
#include "platform/foundation/NSUserDefaults.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/URLSession.hpp"
#include "tests/support/LoopbackScriptedServer.hpp"

namespace corvane {
namespace {

using platform::NSUserDefaults;
using Scope = testing::DaroravuScope;
using Service = Scope::Service;

// An empty optional removes the key from the info dictionary, which is a different case from an
// identifier that is an empty string.
Scope::Options withBundleIdentifier(std::optional<std::string> identifier) {
  Scope::Options options;
  if (identifier)
    options.info["CFBundleIdentifier"] = *identifier;
  else
    options.info.erase("CFBundleIdentifier");
  return options;
}

std::shared_ptr<NSUserDefaults> defaults() { return NSUserDefaults::standardUserDefaults(); }

TEST(DaroravuLookupTest, AnswersDecideTheIdentifier) {
  struct Case {
    const char* title;
    int status;
    const char* body;
    std::optional<std::int64_t> found;
  };
  // The answer counts as a whole: a second element without trackId voids it even though the first
  // has a good one, and a number written as a string is refused. The HTTP status plays no part, so
  // the 404 with a good body still gives 4242.
  const Case cases[] = {
      {"one result among other members", 200,
       R"({"resultCount":1,"results":[{"trackName":"Notes","trackId":123456789,"price":0}]})",
       123456789},
      {"two results: the first wins", 200, R"({"results":[{"trackId":111},{"trackId":222}]})", 111},
      {"a non-success status with a good body", 404, R"({"results":[{"trackId":4242}]})", 4242},
      {"empty results", 200, R"({"results":[]})", std::nullopt},
      {"a string trackId", 200, R"({"results":[{"trackId":"123"}]})", std::nullopt},
      {"one element without trackId", 200, R"({"results":[{"trackId":1},{"x":2}]})", std::nullopt},
      {"no results member", 200, R"({"resultCount":0})", std::nullopt},
      {"not JSON", 200, "<html>busy</html>", std::nullopt},
  };
  for (const auto& c : cases) {
    // Each case needs its own store, since an identifier saved by an earlier case would make the
    // engine skip its lookup.
    Scope scope;
    scope.answer(Service::lookup, c.status, c.body);
    const auto engine = scope.engine();
    ASSERT_TRUE(scope.waitForNetwork());
    EXPECT_EQ(engine->appStoreId(), c.found) << c.title;
    // The raw object is checked first because integerForKey gives 0 for a missing key, which would
    // hide the difference between nothing stored and a stored zero.
    const auto stored = defaults()->objectForKey(Daroravu::kAppStoreIdKey);
    if (c.found) {
      ASSERT_TRUE(stored && stored->isNumber()) << c.title;
      EXPECT_EQ(defaults()->integerForKey(Daroravu::kAppStoreIdKey), *c.found) << c.title;
    } else {
      EXPECT_FALSE(stored) << c.title;
    }
  }
}

TEST(DaroravuLookupTest, TheRequestCarriesTheEncodedBundleIdentifier) {
  // The ampersand, equals sign, space and hash would split or cut the query if they were not
  // escaped. The server must decode them back into one bundleId item, with no separate country
  // item.
  Scope scope(withBundleIdentifier("com.example.notes&country=fr #1"));
  scope.engine();
  ASSERT_TRUE(scope.waitForNetwork());
  const auto received = scope.requests(Service::lookup);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "GET");
  EXPECT_EQ(received[0].path, "/lookup");
  EXPECT_EQ(received[0].query,
            (std::map<std::string, std::string>{{"bundleId", "com.example.notes&country=fr #1"}}))
      << "no identifier can add query items";
}

TEST(DaroravuLookupTest, WithoutBundleIdentifierThereIsNoQuery) {
  Scope scope(withBundleIdentifier(std::nullopt));
  scope.engine();
  ASSERT_TRUE(scope.waitForNetwork());
  const auto received = scope.requests(Service::lookup);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].path, "/lookup");
  EXPECT_TRUE(received[0].query.empty());
}

TEST(DaroravuLookupTest, AStoredIdentifierSkipsTheLookupButZeroDoesNot) {
  // A stored 555 is kept and the scripted 777 is never requested. A stored 0 counts as unknown, so
  // one lookup runs and 777 replaces it in both the engine and the store.
  for (const auto& [stored, expected, lookups] :
       {std::tuple<std::int64_t, std::int64_t, std::size_t>{555, 555, 0}, {0, 777, 1}}) {
    Scope::Options options;
    options.storedAppStoreId = stored;
    Scope scope(options);
    scope.answerAppStoreId(777);
    EXPECT_EQ(scope.waitForAppStoreId(), expected) << stored;
    ASSERT_TRUE(scope.waitForNetwork());
    EXPECT_EQ(scope.requests(Service::lookup).size(), lookups) << stored;
    EXPECT_EQ(scope.storedAppStoreId(), expected) << stored;
  }
}

TEST(DaroravuLookupTest, ANotificationTellsWhenTheIdentifierIsKnown) {
  Scope scope;
  // Holding the answer back gives the test a moment when the request is out but the identifier is
  // still unknown.
  scope.holdAnswers(Service::lookup);
  std::mutex mutex;
  std::condition_variable posted;
  std::vector<std::pair<std::shared_ptr<platform::NSObject>, bool>> notifications;
  // The handler runs on another thread and uses the test's locals by reference, hence the mutex,
  // and hence the removal of the observer at the end.
  const auto token = platform::NSNotificationCenter::defaultCenter()->addObserverForName(
      DarorAvuAppStoreIdNotification, nullptr, nullptr, [&](const platform::NSNotification& n) {
        std::lock_guard lock(mutex);
        notifications.emplace_back(n.object, platform::RunLoop::isMainThread());
        EXPECT_EQ(Daroravu::instance()->appStoreId(), Scope::kDefaultAppStoreId)
            << "the identifier is set before the notification";
        posted.notify_all();
      });
  const auto engine = scope.engine();
  ASSERT_TRUE(scope.waitForRequests(Service::lookup, 1));
  EXPECT_EQ(engine->appStoreId(), std::nullopt);
  scope.releaseAnswers(Service::lookup);
  {
    std::unique_lock lock(mutex);
    // The predicate is tested before sleeping, so a notification posted before this wait began is
    // not missed.
    ASSERT_TRUE(
        posted.wait_for(lock, std::chrono::seconds(20), [&] { return !notifications.empty(); }));
    EXPECT_EQ(notifications[0].first, engine);
    EXPECT_FALSE(notifications[0].second) << "posted on the URL session's thread";
  }
  EXPECT_EQ(scope.waitForAppStoreId(), Scope::kDefaultAppStoreId);
  platform::NSNotificationCenter::defaultCenter()->removeObserver(token);
}

// The lookup may go 60 seconds without an answer (on the installed clock) before it gives up.
TEST(DaroravuLookupTest, TheLookupWaitsSixtySecondsForAnAnswer) {
  // The values 59.5 and 60.5 close in on the limit from both sides, and 30.5 would fail if the
  // limit were thirty seconds.
  for (const auto& [wait, found] :
       {std::pair<double, bool>{59.5, true}, {30.5, true}, {60.5, false}}) {
    Scope scope;
    scope.holdAnswers(Service::lookup);
    const auto engine = scope.engine();
    // The request must have reached the server before the clock moves, otherwise the wait would
    // not be measured against a lookup in progress.
    ASSERT_TRUE(scope.waitForRequests(Service::lookup, 1));
    ASSERT_TRUE(scope.settleNetwork());  // everything received so far is taken in
    scope.clock().advance(wait);
    ASSERT_TRUE(scope.settleNetwork());  // the time-outs were checked against the clock
    scope.releaseAnswers(Service::lookup);
    ASSERT_TRUE(scope.waitForNetwork());
    EXPECT_EQ(engine->appStoreId().has_value(), found) << "after " << wait << " s";
  }
}

// An answer that keeps trickling in, a byte now and then, holds the lookup two minutes at most.
TEST(DaroravuLookupTest, AnAnswerTrickledForTwoMinutesEndsTheLookup) {
  const testing::TestCertificateAuthority authority("Trickling Authority");
  testing::LoopbackScriptedServer server(authority.serverCertificatePEM(),
                                         authority.serverPrivateKeyPEM());
  Scope scope;
  // The test server's certificate comes from an authority made for this test, so the session must
  // be told to accept it before the engine connects.
  ASSERT_TRUE(platform::URLSession::setAdditionalTrustedCertificate(authority.certificatePEM()));
  ServiceHosts::setAppStoreLookupHost("127.0.0.1:" + std::to_string(server.port()));
  const auto engine = scope.engine();
  auto connection = server.accept();
  ASSERT_TRUE(connection);
  ASSERT_TRUE(scope.settleNetwork());
  // The headers never reach their closing blank line, so the response stays incomplete throughout
  // the test.
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 40\r\n";
  std::size_t sent = 0;
  // The waits add up to 119.5 seconds, yet no single gap reaches 60, so the limit on silence
  // cannot be what ends this lookup.
  for (const double wait : {50.0, 50.0, 19.5}) {  // a byte, then the wait
    ASSERT_TRUE(connection->send(head.substr(sent++, 1)));
    ASSERT_TRUE(scope.settleNetwork());
    scope.clock().advance(wait);
    ASSERT_TRUE(scope.settleNetwork());
  }
  // A timeout of 0 asks for the present state without waiting.
  EXPECT_FALSE(scope.waitForNetwork(0)) << "the lookup still runs after 119.5 s";
  // A fourth byte keeps data arriving right up to the limit. One more second brings the total to
  // 120.5, past the two minutes.
  ASSERT_TRUE(connection->send(head.substr(sent, 1)));
  ASSERT_TRUE(scope.settleNetwork());
  scope.clock().advance(1);
  ASSERT_TRUE(scope.settleNetwork());
  EXPECT_TRUE(scope.waitForNetwork(5)) << "the lookup still runs after 120.5 s";
  EXPECT_EQ(engine->appStoreId(), std::nullopt);
}

}  // namespace
}  // namespace corvane
