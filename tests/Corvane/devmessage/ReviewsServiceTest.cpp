#include "Corvane/devmessage/ReviewsService.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <limits>
#include <mutex>

#include "Corvane/testing/LoopbackHTTPSServer.hpp"
#include "Corvane/testing/TestCertificateAuthority.hpp"
#include "Corvane/util/ServiceHosts.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/URLSession.hpp"
#include "platform/storekit/SKPaymentQueue.hpp"
#include "tests/support/TemporaryBundle.hpp"

namespace corvane {
namespace {

using platform::SKPaymentQueue;
using platform::SKStorefront;

// The first review carries an index of 7 so that renumbering shows. The last two share author and
// date, and therefore their id.
constexpr const char* kTwoReviews = R"({"reviews":[
    {"author":"Ann","title":"Great","review":"Love it","stars":"5","date":"2024-03-01","index":7},
    {"author":"Bo","title":"Fine","review":"Good","stars":"3","date":"2024-03-02"},
    {"author":"Bo","title":"Again","review":"Still good","stars":"4","date":"2024-03-02"}]})";

// A reviews server on loopback whose answer each test chooses; the main bundle declares the
// product unless a test replaces its information dictionary.
class ReviewsServiceTest : public ::testing::Test {
 protected:
  // One authority serves the whole suite, and the certificates of every test's server come from
  // it.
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
      if (!pieces_.empty()) return answerStepByStep(lock, response);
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
    // A handler still being held would not return, so it is let go before the server is stopped.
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
    stepsReleased_ = std::numeric_limits<std::size_t>::max();
    released_.notify_all();
  }

  // From now on each request is answered step by step, as the test releases the steps: first the
  // head (status and header fields), then each piece of the body, chunked.
  void answerInPieces(std::vector<std::string> pieces) {
    std::lock_guard lock(mutex_);
    pieces_ = std::move(pieces);
  }
  // Releases the next step and waits until the server has sent it (or failed to, the client
  // being gone).
  bool releaseStep() {
    std::unique_lock lock(mutex_);
    ++stepsReleased_;
    released_.notify_all();
    return changed_.wait_for(lock, std::chrono::seconds(20),
                             [this] { return stepsSent_ >= stepsReleased_; });
  }

  // On the server's thread, under `lock`: waits for the head's step, then hands the pieces over
  // as their steps come. Steps count from the request's arrival.
  void answerStepByStep(std::unique_lock<std::mutex>& lock, httplib::Response& response) {
    stepsReleased_ = stepsSent_ = 0;
    released_.wait(lock, [this] { return stepsReleased_ >= 1; });
    stepsSent_ = 1;  // the head goes out as the handler returns
    changed_.notify_all();
    // A type the server does not compress: compression would hold the pieces back.
    response.set_chunked_content_provider(
        "application/octet-stream",
        [this, next = std::size_t{0}](size_t, httplib::DataSink& sink) mutable {
          std::unique_lock lock(mutex_);
          if (next == pieces_.size()) {
            sink.done();
            return true;
          }
          released_.wait(lock, [&] { return stepsReleased_ >= next + 2; });
          const std::string piece = pieces_[next++];
          lock.unlock();
          const bool sent = sink.write(piece.data(), piece.size());
          lock.lock();
          ++stepsSent_;
          changed_.notify_all();
          return sent;
        });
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
    // Both arriving requests and deliveries signal `changed_`, so the two counts are checked again
    // at each wake-up. The result is false if they are not reached within 20 seconds.
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] {
      return requests_.size() >= requests && deliveries_.size() >= count;
    });
  }

  // Runs one fetch to its end.
  void fetchAndWait() {
    fetch();
    // Waits for the session and not for a delivery, because several tests expect a fetch that
    // delivers nothing.
    ASSERT_TRUE(platform::URLSession::sharedSession()->waitUntilIdleForTesting(20));
  }

  std::vector<std::vector<AppFiguresReview>> deliveries() {
    // The list is copied under the lock, so the caller can inspect it while callbacks may still
    // add to the original.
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
  std::vector<std::string> pieces_;
  std::size_t stepsReleased_ = 0;
  std::size_t stepsSent_ = 0;
  std::vector<httplib::Request> requests_;
  std::vector<std::vector<AppFiguresReview>> deliveries_;
  std::vector<std::string> nextBodies_;
  int status_ = 200;
  std::string body_ = R"({"reviews":[]})";
};

testing::TestCertificateAuthority* ReviewsServiceTest::authority_ = nullptr;

TEST_F(ReviewsServiceTest, TheRequestNamesTheProductAndOneCountry) {
  // Unencoded, the "&" and "=" in this identifier would start another `countries` parameter.
  // Exactly two parameters with the text intact show that it was sent as one value.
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
  // The second dictionary has the identifier as a number, which does not count as text, so no
  // request is made for it either.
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
  // With no store front the country is US and nothing is remembered, so "FRA" is picked up by the
  // next fetch. From then on the cached "FRA" wins over the later "GBR".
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
    // Without forgetting the code, each case would still see the first one read. "gbr" and "XKX"
    // are not found in the table and give "US".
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
  // The server's index of 7 is replaced by 0, the review's place in the list.
  EXPECT_EQ(delivered[0][0], (AppFiguresReview{"Ann", "Great", "Love it", "5", "2024-03-01", 0}));
  EXPECT_EQ(delivered[0][1].index, 1);
  EXPECT_EQ(delivered[0][2].index, 2);
  EXPECT_EQ(delivered[0][1].id(), delivered[0][2].id()) << "equal ids are both kept";

  // The body holds a valid list beside an unknown key, so it is delivered in spite of the 500.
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
  // Four bodies were served. The fifth fetch failed in transport and never reached the handler, so
  // it adds no request.
  EXPECT_EQ(requests().size(), 4u);
  EXPECT_TRUE(deliveries().empty());
}

TEST_F(ReviewsServiceTest, RequestsDeliverInTheOrderTheyCompleteSoTheLastToCompleteWins) {
  {
    std::lock_guard lock(mutex_);
    holdFirst_ = true;
    // In order of arrival, the first request gets three reviews and the second an empty list, so
    // the sizes tell the deliveries apart.
    nextBodies_ = {kTwoReviews, R"({"reviews":[]})"};
  }
  fetch();
  // The second fetch starts only after the first has arrived. Otherwise either could be counted as
  // the first and take the held place.
  ASSERT_TRUE(waitFor(1, 0));  // the first one is held at the server
  fetch();
  // A delivery at this point can come only from the second request, since the first is still
  // waiting at the server.
  ASSERT_TRUE(waitFor(2, 1));
  release();
  ASSERT_TRUE(platform::URLSession::sharedSession()->waitUntilIdleForTesting(20));
  const auto delivered = deliveries();
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_TRUE(delivered[0].empty()) << "the second request completed first";
  EXPECT_EQ(delivered[1].size(), 3u) << "the first request, completing last, has the last word";
}

TEST_F(ReviewsServiceTest, AnswersLongerThanTheBoundAreRefused) {
  const std::string head = R"({"reviews":[],"padding":")";
  const std::string tail = R"("})";
  const std::string atBound =
      head + std::string(kMaximumReviewsAnswerLength - head.size() - tail.size(), 'x') + tail;
  answer(200, atBound);
  fetchAndWait();
  EXPECT_EQ(deliveries().size(), 1u) << "an answer of exactly the bound is read";
  answer(200, head + std::string(kMaximumReviewsAnswerLength - head.size() - tail.size() + 1, 'x') +
                  tail);
  fetchAndWait();
  EXPECT_EQ(requests().size(), 2u);
  EXPECT_EQ(deliveries().size(), 1u) << "one byte more is refused";
}

// The request may go 60 seconds without a byte, and takes two minutes at most in all: a server
// that trickles its answer cannot hold it for ever.
TEST_F(ReviewsServiceTest, TheRequestWaitsAMinuteForAByteAndTwoInAll) {
  platform::ScopedManualClock clock;
  const std::string body = kTwoReviews;
  const struct {
    const char* name;
    // The clock's move before each step of the answer: its head, then each piece. The steps not
    // listed follow at once.
    std::vector<double> waits;
    bool delivered;
  } cases[] = {
      {"silent for 59.5 s", {59.5}, true},
      {"silent for 60.5 s", {60.5}, false},
      {"trickled over 119.5 s", {0, 50, 50, 19.5}, true},
      {"trickled over 120.5 s", {0, 50, 50, 20.5}, false},
  };
  answerInPieces({body.substr(0, 10), body.substr(10, 10), body.substr(20)});
  const auto session = platform::URLSession::sharedSession();
  std::size_t expected = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = requests().size();
    fetch();
    ASSERT_TRUE(waitFor(before + 1, 0));
    ASSERT_TRUE(session->settleForTesting(20));  // the request went out
    for (const double wait : c.waits) {
      clock.clock().advance(wait);
      ASSERT_TRUE(session->settleForTesting(20));  // time-outs checked against the clock
      ASSERT_TRUE(releaseStep());
    }
    release();
    ASSERT_TRUE(session->waitUntilIdleForTesting(20));
    if (c.delivered) ++expected;
    EXPECT_EQ(deliveries().size(), expected);
  }
}

}  // namespace
}  // namespace corvane
