/*
 * Loads addresses from local servers through URLSession and checks what the completion handler
 * receives: body, response and error, on the session's own thread. A test registers its handlers,
 * starts the server, then calls fetch(), or startTask() followed by await(), which carry the
 * handler's arguments back to the test thread through a promise. Tests that need odd or slow bytes
 * use a scripted server, and those with a manual clock let the session settle around its moves, so
 * that bytes and time are seen in a known order. The trusted certificate is a process-wide
 * setting, so a test that changes it must put it back.
 */
#include "platform/foundation/URLSession.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <limits>
#include <mutex>
#include <set>
#include <thread>

#include "Corvane/testing/LoopbackHTTPSServer.hpp"
#include "Corvane/testing/TestCertificateAuthority.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/NSHTTPURLResponse.hpp"
#include "tests/support/LoopbackScriptedServer.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace platform {
namespace {

using corvane::testing::LoopbackHTTPSServer;
using corvane::testing::LoopbackScriptedServer;
using corvane::testing::TestCertificateAuthority;

// Real-time bound on waiting for a completion; reaching it means the session lost the task.
constexpr auto kCompletionBound = std::chrono::seconds(20);

// What one completion handler received, and the thread it ran on. A failed task leaves body and
// response empty and sets error; an HTTP error status is no failure and sets no error.
struct Outcome {
  std::optional<Data> body;
  std::shared_ptr<URLResponse> response;
  std::optional<NSError> error;
  std::thread::id thread;

  // Gives -1 when there is no response or it is not an HTTP one, so a failed fetch shows up as a
  // wrong status and not as a null access.
  int status() const {
    auto http = std::dynamic_pointer_cast<NSHTTPURLResponse>(response);
    return http ? http->statusCode() : -1;
  }
  std::optional<std::string> header(std::string_view name) const {
    auto http = std::dynamic_pointer_cast<NSHTTPURLResponse>(response);
    return http ? http->valueForHTTPHeaderField(name) : std::nullopt;
  }
  // 0 stands for no error, which lets the case tables below use it as the code for success.
  std::int64_t errorCode() const { return error ? error->code() : 0; }
};

std::string everyBytePercentEncoded(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string encoded;
  // The unsigned type matters: a byte of 0x80 or more in a signed char would be negative and index
  // before the digits. A colon, 0x3A, becomes %3A.
  for (const unsigned char byte : text) {
    encoded += '%';
    encoded += kDigits[byte >> 4];
    encoded += kDigits[byte & 0xF];
  }
  return encoded;
}

// A one-shot flag a handler or completion raises and the test waits for.
class Latch {
 public:
  // Notifies under the lock, so the waiter cannot return (and destroy the latch) before
  // open() is done with it.
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // False means the bound passed without open(). A latch already open returns at once, so it does
  // not matter which side comes first.
  bool wait() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kCompletionBound, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

// One authority is shared by the suite, and the session trusts its certificate except where a test
// changes that for a while. Each test gets its own server with a certificate from that authority,
// not yet started, since handlers are registered first and some tests never start it.
class URLSessionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    authority_ = new TestCertificateAuthority();
    ASSERT_TRUE(URLSession::setAdditionalTrustedCertificate(authority_->certificatePEM()));
  }
  static void TearDownTestSuite() {
    URLSession::setAdditionalTrustedCertificate("");
    delete authority_;
    authority_ = nullptr;
  }

  void SetUp() override {
    server_ = std::make_unique<LoopbackHTTPSServer>(authority_->serverCertificatePEM(),
                                                    authority_->serverPrivateKeyPEM());
  }
  void TearDown() override {
    // Stopping the server first ends handlers held in stallUntilStopped(); then the session can
    // finish what is left. Waiting for idle keeps a late completion from running into the next
    // test.
    server_->stop();
    EXPECT_TRUE(URLSession::sharedSession()->waitUntilIdleForTesting(20));
  }

  URL address(const std::string& pathAndQuery) const {
    return *URL::URLWithString(server_->baseURL() + pathAndQuery);
  }

  std::shared_ptr<URLSessionDataTask> startTask(
      const URLRequest& request, std::promise<Outcome>& promise,
      const std::shared_ptr<URLSession>& session = URLSession::sharedSession()) {
    // The promise is captured by reference and must outlive the task. set_value() throws when
    // called a second time, so a handler called twice does not pass unnoticed. The handler notes
    // its own thread, which the first test compares with the test thread.
    auto task = session->dataTask(
        request, [&promise](std::optional<Data> body, std::shared_ptr<URLResponse> response,
                            std::optional<NSError> error) {
          promise.set_value(
              {std::move(body), std::move(response), std::move(error), std::this_thread::get_id()});
        });
    task->resume();
    return task;
  }

  Outcome await(std::promise<Outcome>& promise) {
    // get_future() may be called once per promise, so a promise can be awaited once. On a time-out
    // the empty Outcome has status -1 and error code 0, and the failure is already recorded.
    auto future = promise.get_future();
    if (future.wait_for(kCompletionBound) != std::future_status::ready) {
      ADD_FAILURE() << "the task did not complete";
      return {};
    }
    return future.get();
  }

  // Blocks the calling thread. This works because the handler runs on the session's thread and
  // needs nothing from the caller.
  Outcome fetch(const URLRequest& request) {
    std::promise<Outcome> promise;
    startTask(request, promise);
    return await(promise);
  }

  // A server whose answers the test writes itself.
  LoopbackScriptedServer scripted() const {
    // It uses the trusted authority's certificate, so connections get past the TLS handshake and a
    // test varies only the bytes of the answer.
    return LoopbackScriptedServer(authority_->serverCertificatePEM(),
                                  authority_->serverPrivateKeyPEM());
  }

  // "/hop/N" redirects to "/hop/N-1", with a header field of its own; "/hop/0" answers.
  void serveRedirectChain() {
    server_->get(R"(/hop/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
      const int hops = std::stoi(request.matches[1]);
      if (hops == 0) {
        response.set_header("X-Final", "yes");
        response.set_content("arrived", "text/plain");
        return;
      }
      response.set_header("X-Hop", std::to_string(hops));
      response.set_redirect("/hop/" + std::to_string(hops - 1), 302);
    });
  }

  static TestCertificateAuthority* authority_;
  std::unique_ptr<LoopbackHTTPSServer> server_;
};

TestCertificateAuthority* URLSessionTest::authority_ = nullptr;

TEST_F(URLSessionTest, SuccessGivesStatusBodyAndHeadersOnTheSessionThread) {
  std::string receivedQuery;
  server_->get("/lookup", [&](const httplib::Request& request, httplib::Response& response) {
    receivedQuery = request.get_param_value("bundleId");
    response.set_content("{\"results\":[]}", "application/json; charset=utf-8");
  });
  ASSERT_TRUE(server_->start());

  // %26 is an escaped ampersand. It must reach the server as part of the value, giving
  // com.example.a&b, and not split the query in two.
  const Outcome outcome = fetch(URLRequest(address("/lookup?bundleId=com.example.a%26b")));
  EXPECT_FALSE(outcome.error);
  ASSERT_TRUE(outcome.body);
  EXPECT_EQ(outcome.body->toString(), "{\"results\":[]}");
  EXPECT_EQ(outcome.status(), 200);
  ASSERT_TRUE(outcome.response);
  EXPECT_EQ(outcome.response->mimeType(), "application/json");
  EXPECT_EQ(outcome.response->textEncodingName(), "utf-8");
  EXPECT_EQ(outcome.response->expectedContentLength(), 14);
  EXPECT_EQ(receivedQuery, "com.example.a&b");
  EXPECT_NE(outcome.thread, std::this_thread::get_id());
}

TEST_F(URLSessionTest, NonSuccessStatusStillGivesTheBodyAndNoError) {
  server_->get("/missing", [](const httplib::Request&, httplib::Response& response) {
    response.status = 404;
    response.set_content("not here", "text/plain");
  });
  ASSERT_TRUE(server_->start());

  const Outcome outcome = fetch(URLRequest(address("/missing")));
  // A 404 is a complete exchange, so it counts as success for the transfer; callers have to look
  // at the status themselves.
  EXPECT_FALSE(outcome.error);
  EXPECT_EQ(outcome.status(), 404);
  ASSERT_TRUE(outcome.body);
  EXPECT_EQ(outcome.body->toString(), "not here");
}

TEST_F(URLSessionTest, ServerWithUntrustedCertificateIsRefused) {
  const TestCertificateAuthority stranger("Stranger Authority");
  LoopbackHTTPSServer untrusted(stranger.serverCertificatePEM(), stranger.serverPrivateKeyPEM());
  // Stays false when the connection fails in the TLS handshake, before any request is sent.
  std::atomic<bool> answered{false};
  untrusted.get("/", [&](const httplib::Request&, httplib::Response& response) {
    answered = true;
    response.set_content("secret", "text/plain");
  });
  ASSERT_TRUE(untrusted.start());

  const Outcome outcome = fetch(URLRequest(*URL::URLWithString(untrusted.baseURL() + "/")));
  EXPECT_EQ(outcome.errorCode(), NSURLErrorServerCertificateUntrusted);
  EXPECT_EQ(outcome.error->domain(), NSURLErrorDomain);
  // The error tells what failed and for which address.
  EXPECT_EQ(outcome.error->localizedDescription(), "The certificate for this server is invalid.");
  EXPECT_EQ(outcome.error->failingURLString(), untrusted.baseURL() + "/");
  EXPECT_FALSE(outcome.body);
  EXPECT_FALSE(outcome.response);
  EXPECT_FALSE(answered);
}

TEST_F(URLSessionTest, HostNameMustMatchTheCertificate) {
  // Signed by an authority the session trusts, but for another name than 127.0.0.1.
  const TestCertificateAuthority other("Other Authority", "DNS:elsewhere.invalid");
  LoopbackHTTPSServer misnamed(other.serverCertificatePEM(), other.serverPrivateKeyPEM());
  misnamed.get("/", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("x", "text/plain");
  });
  ASSERT_TRUE(misnamed.start());
  ASSERT_TRUE(URLSession::setAdditionalTrustedCertificate(other.certificatePEM()));

  const Outcome outcome = fetch(URLRequest(*URL::URLWithString(misnamed.baseURL() + "/")));
  // Put back before the checks, so that later tests trust the fixture's authority again whatever
  // the checks find.
  ASSERT_TRUE(URLSession::setAdditionalTrustedCertificate(authority_->certificatePEM()));
  EXPECT_EQ(outcome.errorCode(), NSURLErrorServerCertificateUntrusted);
  EXPECT_FALSE(outcome.body);
}

TEST_F(URLSessionTest, TrustSettingReadsFilesAndRefusesWhatIsNoCertificate) {
  server_->get("/", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("ok", "text/plain");
  });
  ASSERT_TRUE(server_->start());
  corvane::testing::TemporaryDirectory directory;
  const std::string path = directory.string() + "/authority.pem";
  ASSERT_TRUE(authority_->writeCertificate(path));

  // Three refusals: text that starts like a certificate but is not one, a path with no file, and
  // PEM text of the wrong kind. A refusal must leave the earlier trust in force, which the fetch
  // below shows.
  EXPECT_FALSE(URLSession::setAdditionalTrustedCertificate("-----BEGIN CERTIFICATE-----\nbad"));
  EXPECT_FALSE(URLSession::setAdditionalTrustedCertificate(directory.string() + "/absent.pem"));
  EXPECT_FALSE(URLSession::setAdditionalTrustedCertificate(authority_->serverPrivateKeyPEM()));
  EXPECT_EQ(fetch(URLRequest(address("/"))).status(), 200);  // refusals changed nothing

  ASSERT_TRUE(URLSession::setAdditionalTrustedCertificate(""));
  // The same server was accepted a moment ago. A connection verified under the old setting must
  // not serve this request, so a change of trust has to reach the very next fetch.
  EXPECT_EQ(fetch(URLRequest(address("/"))).errorCode(), NSURLErrorServerCertificateUntrusted);
  ASSERT_TRUE(URLSession::setAdditionalTrustedCertificate(path));
  EXPECT_EQ(fetch(URLRequest(address("/"))).status(), 200);
}

// The time-out is an idle interval on the monotonic clock: it fires exactly when the interval has
// passed without a byte, however the wall clock is set meanwhile.
TEST_F(URLSessionTest, ServerThatNeverAnswersTimesOutExactlyAtTheIntervalWhateverTheWallClock) {
  ScopedManualClock clock;
  auto server = scripted();
  for (const double wallClockStep : {0.0, -3600.0, 3600.0}) {
    SCOPED_TRACE(wallClockStep);
    std::promise<Outcome> promise;
    auto task = startTask(URLRequest(*URL::URLWithString(server.baseURL() + "/silent"),
                                     NSURLRequestUseProtocolCachePolicy, 5),
                          promise);
    auto connection = server.accept();
    ASSERT_TRUE(connection);
    // The idle interval has to start at the present reading. Without this wait the clock could
    // move before the request is out, and the time-out would then come later than the test
    // expects.
    ASSERT_TRUE(URLSession::sharedSession()->settleForTesting(20));  // the request went out
    clock.clock().setDate(clock.clock().now() + wallClockStep);
    // 4.75 and 0.25 are exact in binary and add up to 5, the request's interval: the task still
    // runs at 4.75 and must fail at 5. The hour by which the wall clock was set counts for
    // nothing.
    clock.clock().advance(4.75);
    ASSERT_TRUE(URLSession::sharedSession()->settleForTesting(20));
    EXPECT_EQ(task->state(), NSURLSessionTaskStateRunning);
    clock.clock().advance(0.25);
    const Outcome outcome = await(promise);
    EXPECT_EQ(outcome.errorCode(), NSURLErrorTimedOut);
    EXPECT_FALSE(outcome.body);
    EXPECT_EQ(task->state(), NSURLSessionTaskStateCompleted);
  }
}

// Any byte received keeps a transfer alive, in the status line and header fields as in the body.
TEST_F(URLSessionTest, AnswerTrickledAByteAtATimeDoesNotTimeOut) {
  ScopedManualClock clock;
  auto server = scripted();
  std::promise<Outcome> promise;
  startTask(URLRequest(*URL::URLWithString(server.baseURL() + "/slow"),
                       NSURLRequestUseProtocolCachePolicy, 3),
            promise);
  auto connection = server.accept();
  ASSERT_TRUE(connection);
  const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nslow!";
  // The 43 bytes take 64.5 seconds of clock time, far over the 3-second interval, yet no gap is
  // longer than 1.5.
  for (std::size_t i = 0; i < answer.size(); ++i) {
    ASSERT_TRUE(connection->send(answer.substr(i, 1))) << "byte " << i;
    // The session must have read this byte before the clock moves, and have seen the move before
    // the next byte. Otherwise two moves could fall together as 3 idle seconds and time the task
    // out.
    ASSERT_TRUE(URLSession::sharedSession()->settleForTesting(20));
    clock.clock().advance(1.5);
    ASSERT_TRUE(URLSession::sharedSession()->settleForTesting(20));  // before the next byte
  }
  const Outcome outcome = await(promise);
  EXPECT_FALSE(outcome.error) << outcome.errorCode();
  EXPECT_EQ(outcome.status(), 200);
  ASSERT_TRUE(outcome.body);
  EXPECT_EQ(outcome.body->toString(), "slow!");
}

// Bytes that arrived before the clock moved are no activity after the move: the time skipped
// counts as idle.
TEST_F(URLSessionTest, BytesThatCameBeforeTheClockMovedDoNotCountAfterIt) {
  ScopedManualClock clock;
  auto server = scripted();
  std::promise<Outcome> promise;
  auto task = startTask(URLRequest(*URL::URLWithString(server.baseURL() + "/"),
                                   NSURLRequestUseProtocolCachePolicy, 3),
                        promise);
  auto connection = server.accept();
  ASSERT_TRUE(connection);
  // Lets the interval start before the clock moves. There is no such wait after the send below:
  // the bytes may be unread when the clock jumps by the full 3 seconds, and they must not restart
  // the interval.
  ASSERT_TRUE(URLSession::sharedSession()->settleForTesting(20));
  ASSERT_TRUE(connection->send("HTTP/1.1 200 OK\r\n"));
  clock.clock().advance(3);  // before the session has looked at the bytes
  EXPECT_EQ(await(promise).errorCode(), NSURLErrorTimedOut);
}

// Time-outs run on whatever clock is installed, also one that reads earlier than the clock the
// transfer started under.
TEST_F(URLSessionTest, TimeOutsRunOnAClockInstalledWithAnEarlierReading) {
  auto configuration = URLSessionConfiguration::defaultSessionConfiguration();
  configuration.setTimeoutIntervalForResource(5);
  // Each case leaves one limit in reach. The first has 5 idle seconds and the shared session's
  // week for the whole exchange, the second 1000 idle seconds and 5 for the exchange, so the
  // time-out can come only from the limit named.
  const struct {
    const char* name;
    std::shared_ptr<URLSession> session;
    double idleTimeout;
  } cases[] = {{"idle", URLSession::sharedSession(), 5},
               {"resource", URLSession::sessionWithConfiguration(configuration), 1000}};
  auto server = scripted();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedManualClock later(1700000000.0);
    std::promise<Outcome> promise;
    auto task = startTask(URLRequest(*URL::URLWithString(server.baseURL() + "/"),
                                     NSURLRequestUseProtocolCachePolicy, c.idleTimeout),
                          promise, c.session);
    auto connection = server.accept();
    ASSERT_TRUE(connection);
    ASSERT_TRUE(URLSession::sharedSession()->settleForTesting(20));
    // Installed over the later clock, it makes the reading drop from 1700000000 to 1000.
    // Subtracting the old start from the new reading would give a negative elapsed time and no
    // time-out, so elapsed time must not be taken across the two clocks.
    ScopedManualClock earlier(1000.0);
    ASSERT_TRUE(URLSession::sharedSession()->settleForTesting(20));
    earlier.clock().advance(4.5);
    ASSERT_TRUE(URLSession::sharedSession()->settleForTesting(20));
    EXPECT_EQ(task->state(), NSURLSessionTaskStateRunning);
    earlier.clock().advance(0.5);
    EXPECT_EQ(await(promise).errorCode(), NSURLErrorTimedOut);
  }
}

// The session's resource time-out bounds the whole exchange: an answer that trickles in, never
// idle for long, still fails once it has taken that long. By default it is the platform's week.
TEST_F(URLSessionTest, ResourceTimeOutEndsAnAnswerThatKeepsTrickling) {
  auto configuration = URLSessionConfiguration::defaultSessionConfiguration();
  EXPECT_EQ(configuration.timeoutIntervalForResource(), 7 * 24 * 3600.0);
  EXPECT_EQ(URLSession::sharedSession()->configuration().timeoutIntervalForResource(),
            7 * 24 * 3600.0);
  for (const double bad : {0.0, -1.0, std::numeric_limits<double>::infinity()}) {
    configuration.setTimeoutIntervalForResource(bad);
    EXPECT_EQ(configuration.timeoutIntervalForResource(), 7 * 24 * 3600.0);
  }
  configuration.setTimeoutIntervalForResource(10);
  const auto session = URLSession::sessionWithConfiguration(configuration);
  configuration.setTimeoutIntervalForResource(1);  // the session keeps its own copy
  EXPECT_EQ(session->configuration().timeoutIntervalForResource(), 10);

  ScopedManualClock clock;
  auto server = scripted();
  std::promise<Outcome> promise;
  auto task = startTask(URLRequest(*URL::URLWithString(server.baseURL() + "/"),
                                   NSURLRequestUseProtocolCachePolicy, 3),
                        promise, session);
  auto connection = server.accept();
  ASSERT_TRUE(connection);
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n";
  // Bytes go out at 0, 2, 4, 6 and 8 seconds, so no gap reaches the 3-second idle limit. The fifth
  // move brings the clock to 10, the session's resource limit, and that is what ends the task.
  for (std::size_t i = 0; i < 5; ++i) {  // a byte every 2 seconds
    ASSERT_TRUE(connection->send(head.substr(i, 1)));
    ASSERT_TRUE(URLSession::sharedSession()->settleForTesting(20));
    EXPECT_EQ(task->state(), NSURLSessionTaskStateRunning) << "at " << 2 * i << " s";
    clock.clock().advance(2);
    ASSERT_TRUE(URLSession::sharedSession()->settleForTesting(20));
  }
  const Outcome outcome = await(promise);
  EXPECT_EQ(outcome.errorCode(), NSURLErrorTimedOut);
  EXPECT_FALSE(outcome.body);
}

// What a server sends before it ends the connection (cleanly, or with a reset).
TEST_F(URLSessionTest, AnswersCutShortOrMalformedAreErrors) {
  // The two successes mark the border: a body is whole when its announced length has come, or,
  // with no length announced, when the server closes cleanly. The others end too early, such as
  // after 2 of 10 announced bytes or 2 of a 5-byte chunk, except the last: bytes that are no HTTP
  // at all give a bad-response error, not a lost connection.
  const struct {
    const char* name;
    std::string sent;
    bool reset;
    std::int64_t code;  // 0: success with the body "ok"
  } cases[] = {
      {"complete", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", false, 0},
      {"body ended by the close", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nok", false, 0},
      {"inside a header field", "HTTP/1.1 200 OK\r\nContent-Len", false,
       NSURLErrorNetworkConnectionLost},
      {"after the status line", "HTTP/1.1 200 OK\r\n", false, NSURLErrorNetworkConnectionLost},
      {"inside the status line", "HTTP/1.1 20", false, NSURLErrorNetworkConnectionLost},
      {"inside an announced body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nok", false,
       NSURLErrorNetworkConnectionLost},
      {"inside a chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nok", false,
       NSURLErrorNetworkConnectionLost},
      {"nothing at all", "", false, NSURLErrorNetworkConnectionLost},
      {"reset before answering", "", true, NSURLErrorNetworkConnectionLost},
      {"reset inside the body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nok", true,
       NSURLErrorNetworkConnectionLost},
      {"garbage", "SSH-2.0-nonsense\r\n\r\n", false, NSURLErrorBadServerResponse},
  };
  auto server = scripted();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::promise<Outcome> promise;
    startTask(URLRequest(*URL::URLWithString(server.baseURL() + "/")), promise);
    auto connection = server.accept();
    ASSERT_TRUE(connection);
    if (!c.sent.empty()) {
      ASSERT_TRUE(connection->send(c.sent));
    }
    if (c.reset) {
      connection->reset();
    } else {
      connection->close();
    }
    const Outcome outcome = await(promise);
    EXPECT_EQ(outcome.errorCode(), c.code);
    if (c.code == 0) {
      ASSERT_TRUE(outcome.body);
      EXPECT_EQ(outcome.body->toString(), "ok");
    } else {
      // The two body bytes that did arrive in some cases are dropped, not handed over as a short
      // body.
      EXPECT_FALSE(outcome.body);
      EXPECT_FALSE(outcome.response);
    }
  }
}

TEST_F(URLSessionTest, RedirectsEndAtTheLastAnswerWithItsAddressAndFieldsOnly) {
  serveRedirectChain();
  ASSERT_TRUE(server_->start());

  // Follows 3, 2, 1 and 0. The three redirects carry X-Hop and Location, and neither may show in
  // the final response.
  const Outcome outcome = fetch(URLRequest(address("/hop/3")));
  EXPECT_FALSE(outcome.error);
  EXPECT_EQ(outcome.status(), 200);
  ASSERT_TRUE(outcome.response);
  EXPECT_EQ(outcome.response->url(), address("/hop/0"));
  EXPECT_EQ(outcome.header("X-Final"), "yes");
  EXPECT_EQ(outcome.header("X-Hop"), std::nullopt) << "a field of a redirect leaked through";
  EXPECT_EQ(outcome.header("Location"), std::nullopt);
  ASSERT_TRUE(outcome.body);
  EXPECT_EQ(outcome.body->toString(), "arrived");
}

TEST_F(URLSessionTest, RedirectsAreFollowedUpToTheLimit) {
  serveRedirectChain();
  ASSERT_TRUE(server_->start());
  // A path of /hop/N makes N redirects before it answers, so the count passed is the number of
  // redirects followed: the limit itself succeeds and one more fails.
  const auto hops = [&](long count) {
    return fetch(URLRequest(address("/hop/" + std::to_string(count))));
  };
  EXPECT_EQ(hops(URLSession::kMaximumRedirects).status(), 200);
  const Outcome beyond = hops(URLSession::kMaximumRedirects + 1);
  EXPECT_EQ(beyond.errorCode(), NSURLErrorHTTPTooManyRedirects);
  EXPECT_FALSE(beyond.body);
}

// A secure request never continues over plain text, and never to a server it cannot verify.
TEST_F(URLSessionTest, RedirectsKeepTheSecurityOfTheRequest) {
  LoopbackHTTPSServer plain{LoopbackHTTPSServer::PlainHTTP{}};
  plain.get("/up", [&](const httplib::Request&, httplib::Response& response) {
    // The address is read when a request arrives, since server_ has not been started yet at this
    // point.
    response.set_redirect(server_->baseURL() + "/hop/0", 302);
  });
  std::atomic<int> plainRequests{0};
  plain.get("/lookup", [&](const httplib::Request&, httplib::Response& response) {
    ++plainRequests;
    response.set_content("{\"results\":[{\"trackId\":666}]}", "application/json");
  });
  ASSERT_TRUE(plain.start());
  const TestCertificateAuthority stranger("Stranger Authority");
  LoopbackHTTPSServer unverifiable(stranger.serverCertificatePEM(), stranger.serverPrivateKeyPEM());
  std::atomic<int> unverifiableRequests{0};
  unverifiable.get("/.*", [&](const httplib::Request&, httplib::Response& response) {
    ++unverifiableRequests;
    response.set_content("secret", "text/plain");
  });
  ASSERT_TRUE(unverifiable.start());
  const std::string plainPort = std::to_string(plain.port());
  server_->get("/to", [&](const httplib::Request& request, httplib::Response& response) {
    response.set_redirect(request.get_param_value("target"), 302);
  });
  serveRedirectChain();
  ASSERT_TRUE(server_->start());

  // The upper-case HTTP checks that the scheme is compared without regard to case, as URL schemes
  // are. The localhost entry leads to the same server under another name, so a change of host
  // alone is allowed, provided the certificate covers it.
  const struct {
    std::string target;
    std::int64_t code;
  } cases[] = {
      {plain.baseURL() + "/lookup", NSURLErrorAppTransportSecurityRequiresSecureConnection},
      {"HTTP://127.0.0.1:" + plainPort + "/lookup",
       NSURLErrorAppTransportSecurityRequiresSecureConnection},
      {unverifiable.baseURL() + "/", NSURLErrorServerCertificateUntrusted},
      {"https://localhost:" + std::to_string(server_->port()) + "/hop/0", 0},  // another host
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    // Percent-encoding every byte keeps the slashes and colons of the target inside the one query
    // parameter.
    const Outcome outcome =
        fetch(URLRequest(address("/to?target=" + everyBytePercentEncoded(c.target))));
    EXPECT_EQ(outcome.errorCode(), c.code);
    if (c.code != 0) {
      EXPECT_FALSE(outcome.body);
      EXPECT_FALSE(outcome.response);
    } else {
      ASSERT_TRUE(outcome.response);
      EXPECT_EQ(outcome.response->url().host(), "localhost");
    }
  }
  // Checking only the error would miss a request that was sent and then thrown away; the counters
  // show that nothing reached either handler.
  EXPECT_EQ(plainRequests, 0);
  EXPECT_EQ(unverifiableRequests, 0);

  // A plain-text request may move up to https.
  const Outcome upgraded = fetch(URLRequest(*URL::URLWithString(plain.baseURL() + "/up")));
  EXPECT_EQ(upgraded.status(), 200);
  ASSERT_TRUE(upgraded.response);
  EXPECT_EQ(upgraded.response->url(), address("/hop/0"));
}

TEST_F(URLSessionTest, ServerThatClosesTheConnectionGivesConnectionLost) {
  server_->get("/cut", [](const httplib::Request&, httplib::Response& response) {
    // 1000 bytes are announced, 7 are written and returning false makes the server drop the
    // connection, so the client is left 993 short.
    response.set_content_provider(1000, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
      sink.write("partial", 7);
      return false;  // drop the connection before the announced length
    });
  });
  ASSERT_TRUE(server_->start());

  const Outcome outcome = fetch(URLRequest(address("/cut")));
  EXPECT_EQ(outcome.errorCode(), NSURLErrorNetworkConnectionLost);
  EXPECT_FALSE(outcome.body);
  EXPECT_FALSE(outcome.response);
}

// Bodies up to the limit arrive whole; one byte more fails, whether its length was announced or
// not (chunked).
TEST_F(URLSessionTest, BodyUpToTheLimitArrivesAndOneByteMoreFails) {
  static const std::string chunk(64 * 1024, 'x');
  server_->get(R"(/sized/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
    response.set_content_provider(std::stoull(request.matches[1]), "application/octet-stream",
                                  [](size_t, size_t length, httplib::DataSink& sink) {
                                    // The library asks again for what is left: a length of 100000
                                    // goes out as 65536 and then 34464 bytes.
                                    return sink.write(chunk.data(), std::min(length, chunk.size()));
                                  });
  });
  server_->get(R"(/chunked/(\d+))",
               [](const httplib::Request& request, httplib::Response& response) {
                 const std::size_t total = std::stoull(request.matches[1]);
                 response.set_chunked_content_provider(
                     "application/octet-stream", [total](size_t offset, httplib::DataSink& sink) {
                       // A chunked body has no announced length, so done() must mark its end once
                       // offset reaches total. Until then a piece is cut to at most total -
                       // offset, which keeps the body from running over.
                       if (offset >= total) {
                         sink.done();
                         return true;
                       }
                       return sink.write(chunk.data(), std::min(total - offset, chunk.size()));
                     });
               });
  ASSERT_TRUE(server_->start());

  constexpr std::size_t kLimit = URLSession::kMaximumBodyLength;
  for (const std::string form : {"/sized/", "/chunked/"}) {
    SCOPED_TRACE(form);
    // The body is exactly kLimit bytes, so the limit is inclusive. In the chunked form the session
    // can notice the extra byte only by counting what arrives.
    const Outcome whole = fetch(URLRequest(address(form + std::to_string(kLimit))));
    EXPECT_FALSE(whole.error) << whole.errorCode();
    ASSERT_TRUE(whole.body);
    EXPECT_EQ(whole.body->size(), kLimit);
    const Outcome beyond = fetch(URLRequest(address(form + std::to_string(kLimit + 1))));
    EXPECT_EQ(beyond.errorCode(), NSURLErrorDataLengthExceedsMaximum);
    EXPECT_FALSE(beyond.body);
  }
}

TEST_F(URLSessionTest, AddressesThatCannotBeLoaded) {
  LoopbackHTTPSServer closed(authority_->serverCertificatePEM(), authority_->serverPrivateKeyPEM());
  // Started and stopped to get a port that was in use a moment ago and now has no listener.
  ASSERT_TRUE(closed.start());
  const std::string closedAddress = closed.baseURL() + "/";
  closed.stop();  // nothing listens on its port any more

  // The first two have schemes the session does not load, the third has a loadable scheme but no
  // host, and only the last gets as far as a connection attempt.
  const struct {
    std::string address;
    std::int64_t code;
  } cases[] = {
      {"file:///etc/passwd", NSURLErrorUnsupportedURL},
      {"ftp://127.0.0.1/x", NSURLErrorUnsupportedURL},
      {"https:///nohost", NSURLErrorBadURL},
      {closedAddress, NSURLErrorCannotConnectToHost},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const Outcome outcome = fetch(URLRequest(*URL::URLWithString(c.address)));
    EXPECT_EQ(outcome.errorCode(), c.code);
    EXPECT_FALSE(outcome.body);
  }
}

TEST_F(URLSessionTest, CancelCompletesOnceWithCancelled) {
  Latch requestArrived;
  server_->get("/silent", [&](const httplib::Request&, httplib::Response&) {
    requestArrived.open();
    // Holds the answer back until the server is stopped in TearDown(), so the task cannot be
    // answered before it is cancelled.
    server_->stallUntilStopped();
  });
  ASSERT_TRUE(server_->start());

  std::promise<Outcome> running;
  auto task = startTask(URLRequest(address("/silent")), running);
  // Makes sure the transfer is under way, so this cancels a running task and not a waiting one.
  // The second cancel must add no second completion.
  ASSERT_TRUE(requestArrived.wait());
  task->cancel();
  task->cancel();
  EXPECT_EQ(await(running).errorCode(), NSURLErrorCancelled);

  std::atomic<int> calls{0};
  auto suspended = URLSession::sharedSession()->dataTask(
      URLRequest(address("/silent")),
      [&](std::optional<Data> body, std::shared_ptr<URLResponse>, std::optional<NSError> error) {
        EXPECT_FALSE(body);
        EXPECT_EQ(error ? error->code() : 0, NSURLErrorCancelled);
        ++calls;
      });
  EXPECT_EQ(suspended->state(), NSURLSessionTaskStateSuspended);
  // A task that was never started still owes its handler one call, with the cancelled error and no
  // body. Waiting for idle below gives a wrong second call the time to show.
  suspended->cancel();
  suspended->resume();  // too late: a cancelled task does not start
  ASSERT_TRUE(URLSession::sharedSession()->waitUntilIdleForTesting(20));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(suspended->state(), NSURLSessionTaskStateCompleted);
}

TEST_F(URLSessionTest, SessionKeepsTheCompletionUntilItHasRunThenReleasesIt) {
  Latch requestArrived, answer;
  server_->get("/slow", [&](const httplib::Request&, httplib::Response& response) {
    requestArrived.open();
    answer.wait();
    response.set_content("done", "text/plain");
  });
  ASSERT_TRUE(server_->start());

  // The pointer is moved into the handler, so watch expires when the last copy of the handler is
  // destroyed. The server holds its answer until the test has checked that the running transfer
  // keeps the handler.
  auto captured = std::make_shared<int>(7);
  std::weak_ptr<int> watch = captured;
  std::atomic<int> seen{0};
  URLSession::sharedSession()
      ->dataTask(
          URLRequest(address("/slow")),
          [captured = std::move(captured), &seen](std::optional<Data>, std::shared_ptr<URLResponse>,
                                                  std::optional<NSError>) { seen = *captured; })
      ->resume();  // the task itself is not kept
  ASSERT_TRUE(requestArrived.wait());
  EXPECT_FALSE(watch.expired());
  answer.open();
  ASSERT_TRUE(URLSession::sharedSession()->waitUntilIdleForTesting(20));
  EXPECT_EQ(seen, 7);
  EXPECT_TRUE(watch.expired());
}

TEST_F(URLSessionTest, ManyTasksCompleteOneAtATimeOnOneThread) {
  server_->get("/echo", [](const httplib::Request& request, httplib::Response& response) {
    response.set_content(request.get_param_value("n"), "text/plain");
  });
  ASSERT_TRUE(server_->start());

  constexpr int kTasks = 40;
  std::mutex mutex;
  std::set<std::thread::id> threads;
  std::atomic<int> running{0}, overlapping{0}, matched{0};
  for (int i = 0; i < kTasks; ++i) {
    URLSession::sharedSession()
        ->dataTask(
            URLRequest(address("/echo?n=" + std::to_string(i))),
            [&, i](std::optional<Data> body, std::shared_ptr<URLResponse>, std::optional<NSError>) {
              // Counts handlers that start while another has not finished; it stays at 0 if they
              // run strictly one after another.
              if (++running > 1) ++overlapping;
              if (body && body->toString() == std::to_string(i)) ++matched;
              {
                std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
              }
              --running;
            })
        ->resume();
  }
  ASSERT_TRUE(URLSession::sharedSession()->waitUntilIdleForTesting(60));
  EXPECT_EQ(matched, kTasks);
  EXPECT_EQ(overlapping, 0);
  EXPECT_EQ(threads.size(), 1u);
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST_F(URLSessionTest, PostIsSentAsPostWithOrWithoutABody) {
  std::mutex mutex;
  std::vector<std::string> received;
  // Handlers run on the server's threads, so received is guarded by the mutex there and in the
  // checks below.
  server_->server().Post("/form",
                         [&](const httplib::Request& request, httplib::Response& response) {
                           std::lock_guard lock(mutex);
                           received.push_back(request.method + ":" + request.body);
                           response.set_content("ok", "text/plain");
                         });
  ASSERT_TRUE(server_->start());

  const struct {
    std::optional<Data> body;
    std::string expected;
  } cases[] = {{std::nullopt, "POST:"},
               {Data::fromString(""), "POST:"},
               {Data::fromString("a=1"), "POST:a=1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    URLRequest request(address("/form"));
    request.setHTTPMethod("POST");
    request.setHTTPBody(c.body);
    EXPECT_EQ(fetch(request).status(), 200);
    // The answer has arrived, so the handler has stored its entry, and requests go one at a time:
    // the last entry belongs to this case.
    std::lock_guard lock(mutex);
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back(), c.expected);
  }
}

// Every method is sent as itself, with the body when there is one.
TEST_F(URLSessionTest, OtherMethodsAreSentAsThemselves) {
  std::mutex mutex;
  std::vector<std::string> received;
  // One recorder serves the four methods; it stores the method the server read from the request,
  // which is what the cases compare.
  const auto record = [&](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(mutex);
    received.push_back(request.method + ":" + request.body);
    response.set_content("ok", "text/plain");
  };
  server_->server().Put("/thing", record);
  server_->server().Delete("/thing", record);
  server_->server().Patch("/thing", record);
  server_->server().Options("/thing", record);
  ASSERT_TRUE(server_->start());

  const struct {
    const char* method;
    std::optional<Data> body;
    std::string expected;
  } cases[] = {{"PUT", Data::fromString("v=2"), "PUT:v=2"},
               {"PUT", std::nullopt, "PUT:"},
               {"DELETE", std::nullopt, "DELETE:"},
               {"DELETE", Data::fromString("why"), "DELETE:why"},
               {"PATCH", Data::fromString("v=3"), "PATCH:v=3"},
               {"PATCH", std::nullopt, "PATCH:"},
               {"OPTIONS", std::nullopt, "OPTIONS:"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    URLRequest request(address("/thing"));
    request.setHTTPMethod(c.method);
    request.setHTTPBody(c.body);
    EXPECT_EQ(fetch(request).status(), 200);
    std::lock_guard lock(mutex);
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back(), c.expected);
  }
}

TEST_F(URLSessionTest, HandlersMayStartAndCancelTasksWhileTheTrustSettingChanges) {
  Latch requestArrived;
  server_->get("/silent", [&](const httplib::Request&, httplib::Response&) {
    requestArrived.open();
    server_->stallUntilStopped();
  });
  server_->get("/echo", [](const httplib::Request& request, httplib::Response& response) {
    response.set_content(request.get_param_value("n"), "text/plain");
  });
  ASSERT_TRUE(server_->start());

  std::promise<Outcome> stalled;
  auto stalledTask = startTask(URLRequest(address("/silent")), stalled);
  ASSERT_TRUE(requestArrived.wait());

  // A chain of tasks, each started from the handler of the one before. Each handler also makes
  // the session set up its connections afresh, and the first one cancels the stalled task.
  constexpr int kChain = 20;
  std::atomic<int> succeeded{0};
  Latch chainDone;
  // Refers to itself and to other locals by reference, so the test must not return before the
  // chain ends; waiting for chainDone sees to that.
  std::function<void(int)> startLink = [&](int n) {
    URLSession::sharedSession()
        ->dataTask(
            URLRequest(address("/echo?n=" + std::to_string(n))),
            [&, n](std::optional<Data> body, std::shared_ptr<URLResponse>, std::optional<NSError>) {
              if (body && body->toString() == std::to_string(n)) ++succeeded;
              // The handler cancels, changes the trust setting and starts a task from the
              // session's own thread. A non-recursive lock held by the session while it calls
              // handlers would deadlock here.
              if (n == 0) stalledTask->cancel();
              URLSession::setAdditionalTrustedCertificate(authority_->certificatePEM());
              if (n + 1 < kChain) {
                startLink(n + 1);
              } else {
                chainDone.open();
              }
            })
        ->resume();
  };
  startLink(0);
  ASSERT_TRUE(chainDone.wait());
  EXPECT_EQ(await(stalled).errorCode(), NSURLErrorCancelled);
  EXPECT_EQ(succeeded, kChain);
}

// A process that exits while a transfer runs and a handler is still running, which then asks
// for the session and starts a task, ends cleanly: no crash, no hang, no handler of a dropped
// transfer called. The child process uses no server thread: its transfer goes to a socket that
// listens but never answers.
TEST_F(URLSessionTest, ProcessExitsCleanlyWhileATransferAndAHandlerRun) {
  // In this style the child runs the test program afresh up to the death test, so it does not
  // start as a fork that lacks the parent's other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto exitWhileBusy = [] {
    std::thread([] {
      // Nobody opens this latch, so wait() ends after its 20-second bound and the process is
      // forced out with code 5. Each kind of failure has a code of its own, and only 0 passes.
      Latch never;
      never.wait();
      std::_Exit(5);  // the process hangs instead of ending
    }).detach();
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at zero, so the system picks a free one and getsockname() tells which.
    // Connections are taken into the backlog, but the TLS handshake gets no reply.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof local;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::listen(listener, 8) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&local), &length) != 0)
      std::_Exit(2);
    const URL silent =
        *URL::URLWithString("https://127.0.0.1:" + std::to_string(ntohs(local.sin_port)) + "/");

    auto* const handlerRunning = new Latch();  // used until the very end of the process
    auto* const exiting = new Latch();
    auto session = URLSession::sharedSession();
    // Its destructor runs during std::exit() and releases the handler waiting on exiting. That
    // handler then uses the session while the process is already being torn down, which is the
    // case under test.
    struct OpenOnExit {
      Latch* latch;
      ~OpenOnExit() { latch->open(); }
    };
    static OpenOnExit openOnExit{exiting};  // made after the session, so torn down before it
    session
        ->dataTask(URLRequest(silent),
                   [](std::optional<Data>, std::shared_ptr<URLResponse>, std::optional<NSError>) {
                     std::_Exit(3);  // a dropped transfer must not call its handler
                   })
        ->resume();
    // An unsupported scheme fails without a connection, so this handler runs soon and then holds
    // the session's thread.
    session
        ->dataTask(*URL::URLWithString("ftp://127.0.0.1/x"),
                   [=](std::optional<Data>, std::shared_ptr<URLResponse>, std::optional<NSError>) {
                     handlerRunning->open();
                     exiting->wait();
                     // A task needs no handler; nullptr is passed here both for one that is
                     // started and for one that is cancelled before it starts.
                     URLSession::sharedSession()->dataTask(silent, nullptr)->resume();
                     URLSession::sharedSession()->dataTask(silent, nullptr)->cancel();
                   })
        ->resume();
    if (!handlerRunning->wait()) std::_Exit(4);
    session.reset();
    // exit() runs static destructors, which _Exit() in the failure paths skips. A failure code can
    // therefore not be held up by the teardown under test.
    std::exit(0);
  };
  EXPECT_EXIT(exitWhileBusy(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
