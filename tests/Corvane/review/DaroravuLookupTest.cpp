#include <gtest/gtest.h>

#include <mutex>

#include "Corvane/review/Daroravu.hpp"
#include "Corvane/review/ServiceHosts.hpp"
#include "platform/foundation/NSUserDefaults.hpp"
#include "platform/foundation/URLSession.hpp"
#include "tests/Corvane/review/DaroravuTestPeer.hpp"
#include "tests/support/LoopbackHTTPSServer.hpp"
#include "tests/support/TemporaryBundle.hpp"
#include "tests/support/TestCertificateAuthority.hpp"

namespace corvane {
namespace {

using platform::NSUserDefaults;

// An App Store lookup service on loopback whose answer each test chooses; it records the
// requests it received.
class DaroravuLookupTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { authority_ = new testing::TestCertificateAuthority(); }
  static void TearDownTestSuite() {
    delete authority_;
    authority_ = nullptr;
  }

  void SetUp() override {
    server_ = std::make_unique<testing::LoopbackHTTPSServer>(authority_->serverCertificatePEM(),
                                                             authority_->serverPrivateKeyPEM());
    server_->get("/lookup", [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
      response.status = status_;
      response.set_content(body_, "application/json");
    });
    ASSERT_TRUE(server_->start());
    ASSERT_TRUE(
        platform::URLSession::setAdditionalTrustedCertificate(authority_->certificatePEM()));
    ServiceHosts::setAppStoreLookupHost("127.0.0.1:" + std::to_string(server_->port()));
    NSUserDefaults::resetStandardUserDefaults();
  }

  void TearDown() override {
    server_->stop();
    platform::URLSession::setAdditionalTrustedCertificate("");
    ServiceHosts::resetToDefaults();
    NSUserDefaults::resetStandardUserDefaults();
  }

  // Makes an engine (which starts the lookup) and waits for the lookup to finish.
  std::shared_ptr<Daroravu> startEngine(int status, std::string body) {
    {
      std::lock_guard lock(mutex_);
      status_ = status;
      body_ = std::move(body);
    }
    auto engine = DaroravuTestPeer::make();
    EXPECT_TRUE(platform::URLSession::sharedSession()->waitUntilIdleForTesting(20));
    return engine;
  }

  std::vector<httplib::Request> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

  static std::shared_ptr<NSUserDefaults> defaults() {
    return NSUserDefaults::standardUserDefaults();
  }

  static testing::TestCertificateAuthority* authority_;
  std::unique_ptr<testing::LoopbackHTTPSServer> server_;
  std::mutex mutex_;
  std::vector<httplib::Request> requests_;
  int status_ = 200;
  std::string body_;
};

testing::TestCertificateAuthority* DaroravuLookupTest::authority_ = nullptr;

TEST_F(DaroravuLookupTest, AnswersDecideTheIdentifier) {
  struct Case {
    const char* title;
    int status;
    const char* body;
    std::optional<std::int64_t> found;
  };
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
    testing::TemporaryBundle bundle{{{"CFBundleIdentifier", "com.example.notes"}}};
    NSUserDefaults::resetStandardUserDefaults();
    const auto engine = startEngine(c.status, c.body);
    EXPECT_EQ(engine->appStoreId(), c.found) << c.title;
    const auto stored = defaults()->objectForKey(Daroravu::kAppStoreIdKey);
    if (c.found) {
      ASSERT_TRUE(stored && stored->isNumber()) << c.title;
      EXPECT_EQ(defaults()->integerForKey(Daroravu::kAppStoreIdKey), *c.found) << c.title;
    } else {
      EXPECT_FALSE(stored) << c.title;
    }
    DaroravuTestPeer::discard(engine);
  }
}

TEST_F(DaroravuLookupTest, TheRequestCarriesTheEncodedBundleIdentifier) {
  testing::TemporaryBundle bundle{{{"CFBundleIdentifier", "com.example.notes&country=fr #1"}}};
  startEngine(200, R"({"results":[]})");
  const auto received = requests();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "GET");
  EXPECT_EQ(received[0].path, "/lookup");
  ASSERT_EQ(received[0].params.size(), 1u) << "no identifier can add query items";
  EXPECT_EQ(received[0].params.begin()->first, "bundleId");
  EXPECT_EQ(received[0].params.begin()->second, "com.example.notes&country=fr #1");
}

TEST_F(DaroravuLookupTest, WithoutBundleIdentifierThereIsNoQuery) {
  testing::TemporaryBundle bundle{{{"CFBundleName", "Notes"}}};
  startEngine(200, R"({"results":[]})");
  const auto received = requests();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].target, "/lookup");
}

TEST_F(DaroravuLookupTest, AStoredIdentifierSkipsTheLookupButZeroDoesNot) {
  testing::TemporaryBundle bundle{{{"CFBundleIdentifier", "com.example.notes"}}};
  defaults()->setInteger(555, Daroravu::kAppStoreIdKey);
  auto engine = startEngine(200, R"({"results":[{"trackId":777}]})");
  EXPECT_EQ(engine->appStoreId(), 555);
  EXPECT_TRUE(requests().empty());

  defaults()->setInteger(0, Daroravu::kAppStoreIdKey);
  engine = startEngine(200, R"({"results":[{"trackId":777}]})");
  EXPECT_EQ(engine->appStoreId(), 777);
  EXPECT_EQ(requests().size(), 1u);
  EXPECT_EQ(defaults()->integerForKey(Daroravu::kAppStoreIdKey), 777);
}

}  // namespace
}  // namespace corvane
