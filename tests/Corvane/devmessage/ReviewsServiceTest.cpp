#include "Corvane/devmessage/ReviewsService.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "Corvane/testing/LoopbackHTTPSServer.hpp"
#include "Corvane/testing/TestCertificateAuthority.hpp"
#include "Corvane/util/ServiceHosts.hpp"
#include "platform/foundation/URLSession.hpp"
#include "platform/storekit/SKPaymentQueue.hpp"
#include "tests/support/TemporaryBundle.hpp"

namespace corvane {
namespace {

using platform::SKPaymentQueue;
using platform::SKStorefront;

constexpr const char* kTwoReviews = R"({"reviews":[
    {"author":"Ann","title":"Great","review":"Love it","stars":"5","date":"2024-03-01","index":7},
    {"author":"Bo","title":"Fine","review":"Good","stars":"3","date":"2024-03-02"},
    {"author":"Bo","title":"Again","review":"Still good","stars":"4","date":"2024-03-02"}]})";

// A reviews server on loopback whose answer each test chooses; the main bundle declares the
// product unless a test replaces its information dictionary.
class ReviewsServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { authority_ = new testing::TestCertificateAuthority(); }
  static void TearDownTestSuite() {
    delete authority_;
    authority_ = nullptr;
  }

  void SetUp() override {
    server_ = std::make_unique<testing::LoopbackHTTPSServer>(authority_->serverCertificatePEM(),
                                                             authority_->serverPrivateKeyPEM());
    server_->get("/reviews", [this](const httplib::Request& request, httplib::Response& response) {
      std::unique_lock lock(mutex_);
      requests_.push_back(request);
      changed_.notify_all();
      const std::string body = nextBodies_.empty() ? body_ : nextBodies_.front();
      if (!nextBodies_.empty()) nextBodies_.erase(nextBodies_.begin());
      // The first request waits while the test holds it back, so a later one can pass it.
      if (holdFirst_ && requests_.size() == 1) released_.wait(lock, [this] { return !holdFirst_; });
      response.status = status_;
      response.set_content(body, "application/json");
    });
    ASSERT_TRUE(server_->start());
    ASSERT_TRUE(
        platform::URLSession::setAdditionalTrustedCertificate(authority_->certificatePEM()));
    ServiceHosts::setReviewsServerHost("127.0.0.1:" + std::to_string(server_->port()));
    SKPaymentQueue::defaultQueue()->setStorefront(std::nullopt);
    forgetStorefrontCountryCode();
  }

  void TearDown() override {
    release();
    server_->stop();
    platform::URLSession::setAdditionalTrustedCertificate("");
    ServiceHosts::resetToDefaults();
    SKPaymentQueue::defaultQueue()->setStorefront(std::nullopt);
    forgetStorefrontCountryCode();
  }

  void answer(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
  }

  void release() {
    std::lock_guard lock(mutex_);
    holdFirst_ = false;
    released_.notify_all();
  }

  // Starts one fetch; its deliveries are appended to `deliveries_`.
  void fetch() {
    fetchAppReviews([this](std::vector<AppFiguresReview> reviews) {
      std::lock_guard lock(mutex_);
      deliveries_.push_back(std::move(reviews));
      changed_.notify_all();
    });
  }

  // Waits (a bounded real time) until `requests` requests arrived and `count` lists were
  // delivered.
  bool waitFor(std::size_t requests, std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] {
      return requests_.size() >= requests && deliveries_.size() >= count;
    });
  }

  // Runs one fetch to its end.
  void fetchAndWait() {
    fetch();
    ASSERT_TRUE(platform::URLSession::sharedSession()->waitUntilIdleForTesting(20));
  }

  std::vector<std::vector<AppFiguresReview>> deliveries() {
    std::lock_guard lock(mutex_);
    return deliveries_;
  }
  std::vector<httplib::Request> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  std::string lastCountry() {
    const auto received = requests();
    return received.empty() ? "(no request)" : received.back().get_param_value("countries");
  }

  static void setStorefront(const char* alpha3) {
    SKPaymentQueue::defaultQueue()->setStorefront(SKStorefront{alpha3, "143441"});
  }

  static testing::TestCertificateAuthority* authority_;
  testing::TemporaryBundle bundle_{{{"appFiguresAppId", "213465"}}};
  std::unique_ptr<testing::LoopbackHTTPSServer> server_;
  std::mutex mutex_;
  std::condition_variable released_;
  std::condition_variable changed_;
  bool holdFirst_ = false;
  std::vector<httplib::Request> requests_;
  std::vector<std::vector<AppFiguresReview>> deliveries_;
  std::vector<std::string> nextBodies_;
  int status_ = 200;
  std::string body_ = R"({"reviews":[]})";
};

testing::TestCertificateAuthority* ReviewsServiceTest::authority_ = nullptr;

TEST_F(ReviewsServiceTest, TheRequestNamesTheProductAndOneCountry) {
  bundle_.writeInfo({{"appFiguresAppId", "21 3&countries=FR"}});
  fetchAndWait();
  const auto received = requests();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "GET");
  EXPECT_EQ(received[0].path, "/reviews");
  ASSERT_EQ(received[0].params.size(), 2u) << "the identifier is one encoded query value";
  EXPECT_EQ(received[0].get_param_value("product"), "21 3&countries=FR");
  EXPECT_EQ(received[0].get_param_value("countries"), "US");
}

TEST_F(ReviewsServiceTest, WithoutAProductTextNothingIsAsked) {
  const platform::PlistValue::Dictionary infos[] = {
      {{"CFBundleName", "Notes"}},
      {{"appFiguresAppId", platform::PlistValue(std::int64_t{213465})}},
  };
  for (const auto& info : infos) {
    bundle_.writeInfo(info);
    fetchAndWait();
  }
  bundle_.removeInfo();
  fetchAndWait();
  EXPECT_TRUE(requests().empty());
  EXPECT_TRUE(deliveries().empty());
}

TEST_F(ReviewsServiceTest, TheStoreFrontChoosesTheCountryAndStaysCachedOnceRead) {
  fetchAndWait();
  EXPECT_EQ(lastCountry(), "US") << "no store front";
  setStorefront("FRA");
  fetchAndWait();
  EXPECT_EQ(lastCountry(), "FR") << "an absent store front is not cached";
  setStorefront("GBR");
  fetchAndWait();
  EXPECT_EQ(lastCountry(), "FR") << "the first code read stays";
  EXPECT_EQ(storefrontCountryCode(), "FRA");

  const std::pair<const char*, const char*> cases[] = {
      {"GBR", "GB"}, {"USA", "US"}, {"gbr", "US"}, {"XKX", "US"}};
  for (const auto& [alpha3, country] : cases) {
    forgetStorefrontCountryCode();
    setStorefront(alpha3);
    fetchAndWait();
    EXPECT_EQ(lastCountry(), country) << alpha3;
  }
}

TEST_F(ReviewsServiceTest, DeliversTheListNumberedInServerOrder) {
  answer(200, kTwoReviews);
  fetchAndWait();
  const auto delivered = deliveries();
  ASSERT_EQ(delivered.size(), 1u);
  ASSERT_EQ(delivered[0].size(), 3u);
  EXPECT_EQ(delivered[0][0], (AppFiguresReview{"Ann", "Great", "Love it", "5", "2024-03-01", 0}));
  EXPECT_EQ(delivered[0][1].index, 1);
  EXPECT_EQ(delivered[0][2].index, 2);
  EXPECT_EQ(delivered[0][1].id(), delivered[0][2].id()) << "equal ids are both kept";

  answer(500, R"({"reviews":[],"error":"busy"})");
  fetchAndWait();
  ASSERT_EQ(deliveries().size(), 2u) << "the status is not looked at";
  EXPECT_TRUE(deliveries()[1].empty()) << "an empty list is delivered";
}

TEST_F(ReviewsServiceTest, ABodyThatDoesNotDecodeDeliversNothing) {
  for (const char* body : {R"({"reviews":[{"author":"A","title":"T","review":"R","stars":5,)"
                           R"("date":"d"}]})",
                           R"({"results":[]})", "<html>busy</html>", ""}) {
    answer(200, body);
    fetchAndWait();
  }
  server_->stop();  // then a transport failure
  fetchAndWait();
  EXPECT_EQ(requests().size(), 4u);
  EXPECT_TRUE(deliveries().empty());
}

TEST_F(ReviewsServiceTest, RequestsDeliverInTheOrderTheyCompleteSoTheLastToCompleteWins) {
  {
    std::lock_guard lock(mutex_);
    holdFirst_ = true;
    nextBodies_ = {kTwoReviews, R"({"reviews":[]})"};
  }
  fetch();
  ASSERT_TRUE(waitFor(1, 0));  // the first one is held at the server
  fetch();
  ASSERT_TRUE(waitFor(2, 1));
  release();
  ASSERT_TRUE(platform::URLSession::sharedSession()->waitUntilIdleForTesting(20));
  const auto delivered = deliveries();
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_TRUE(delivered[0].empty()) << "the second request completed first";
  EXPECT_EQ(delivered[1].size(), 3u) << "the first request, completing last, has the last word";
}

}  // namespace
}  // namespace corvane
