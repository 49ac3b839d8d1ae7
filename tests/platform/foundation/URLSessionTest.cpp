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
#include <mutex>
#include <set>
#include <thread>

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/NSHTTPURLResponse.hpp"
#include "tests/support/LoopbackHTTPSServer.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/TestCertificateAuthority.hpp"

namespace platform {
namespace {

using corvane::testing::LoopbackHTTPSServer;
using corvane::testing::TestCertificateAuthority;

// Real-time bound on waiting for a completion; reaching it means the session lost the task.
constexpr auto kCompletionBound = std::chrono::seconds(20);

struct Outcome {
  std::optional<Data> body;
  std::shared_ptr<URLResponse> response;
  std::optional<NSError> error;
  std::thread::id thread;

  int status() const {
    auto http = std::dynamic_pointer_cast<NSHTTPURLResponse>(response);
    return http ? http->statusCode() : -1;
  }
  std::int64_t errorCode() const { return error ? error->code() : 0; }
};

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
  bool wait() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kCompletionBound, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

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
    server_->stop();
    EXPECT_TRUE(URLSession::sharedSession()->waitUntilIdleForTesting(20));
  }

  URL address(const std::string& pathAndQuery) const {
    return *URL::URLWithString(server_->baseURL() + pathAndQuery);
  }

  std::shared_ptr<URLSessionDataTask> startTask(const URLRequest& request,
                                                std::promise<Outcome>& promise) {
    auto task = URLSession::sharedSession()->dataTask(
        request, [&promise](std::optional<Data> body, std::shared_ptr<URLResponse> response,
                            std::optional<NSError> error) {
          promise.set_value(
              {std::move(body), std::move(response), std::move(error), std::this_thread::get_id()});
        });
    task->resume();
    return task;
  }

  Outcome await(std::promise<Outcome>& promise) {
    auto future = promise.get_future();
    if (future.wait_for(kCompletionBound) != std::future_status::ready) {
      ADD_FAILURE() << "the task did not complete";
      return {};
    }
    return future.get();
  }

  Outcome fetch(const URLRequest& request) {
    std::promise<Outcome> promise;
    startTask(request, promise);
    return await(promise);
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
  EXPECT_FALSE(outcome.error);
  EXPECT_EQ(outcome.status(), 404);
  ASSERT_TRUE(outcome.body);
  EXPECT_EQ(outcome.body->toString(), "not here");
}

TEST_F(URLSessionTest, ServerWithUntrustedCertificateIsRefused) {
  const TestCertificateAuthority stranger("Stranger Authority");
  LoopbackHTTPSServer untrusted(stranger.serverCertificatePEM(), stranger.serverPrivateKeyPEM());
  std::atomic<bool> answered{false};
  untrusted.get("/", [&](const httplib::Request&, httplib::Response& response) {
    answered = true;
    response.set_content("secret", "text/plain");
  });
  ASSERT_TRUE(untrusted.start());

  const Outcome outcome = fetch(URLRequest(*URL::URLWithString(untrusted.baseURL() + "/")));
  EXPECT_EQ(outcome.errorCode(), NSURLErrorServerCertificateUntrusted);
  EXPECT_EQ(outcome.error->domain(), NSURLErrorDomain);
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

  EXPECT_FALSE(URLSession::setAdditionalTrustedCertificate("-----BEGIN CERTIFICATE-----\nbad"));
  EXPECT_FALSE(URLSession::setAdditionalTrustedCertificate(directory.string() + "/absent.pem"));
  EXPECT_FALSE(URLSession::setAdditionalTrustedCertificate(authority_->serverPrivateKeyPEM()));
  EXPECT_EQ(fetch(URLRequest(address("/"))).status(), 200);  // refusals changed nothing

  ASSERT_TRUE(URLSession::setAdditionalTrustedCertificate(""));
  EXPECT_EQ(fetch(URLRequest(address("/"))).errorCode(), NSURLErrorServerCertificateUntrusted);
  ASSERT_TRUE(URLSession::setAdditionalTrustedCertificate(path));
  EXPECT_EQ(fetch(URLRequest(address("/"))).status(), 200);
}

TEST_F(URLSessionTest, ServerThatNeverAnswersTimesOutWhenTheClockPassesTheInterval) {
  ScopedManualClock clock;
  Latch requestArrived;
  server_->get("/silent", [&](const httplib::Request&, httplib::Response&) {
    requestArrived.open();
    server_->stallUntilStopped();
  });
  ASSERT_TRUE(server_->start());

  std::promise<Outcome> promise;
  auto task =
      startTask(URLRequest(address("/silent"), NSURLRequestUseProtocolCachePolicy, 5), promise);
  ASSERT_TRUE(requestArrived.wait());
  EXPECT_EQ(task->state(), NSURLSessionTaskStateRunning);
  clock.clock().advance(5.5);
  const Outcome outcome = await(promise);
  EXPECT_EQ(outcome.errorCode(), NSURLErrorTimedOut);
  EXPECT_FALSE(outcome.body);
  EXPECT_EQ(task->state(), NSURLSessionTaskStateCompleted);
}

TEST_F(URLSessionTest, ServerThatClosesTheConnectionGivesConnectionLost) {
  server_->get("/cut", [](const httplib::Request&, httplib::Response& response) {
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

TEST_F(URLSessionTest, BodyBeyondTheLimitFails) {
  server_->get("/huge", [](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(URLSession::kMaximumBodyLength + 1, "application/octet-stream",
                                  [](size_t, size_t, httplib::DataSink& sink) {
                                    static const std::string chunk(64 * 1024, 'x');
                                    return sink.write(chunk.data(), chunk.size());
                                  });
  });
  ASSERT_TRUE(server_->start());

  const Outcome outcome = fetch(URLRequest(address("/huge")));
  EXPECT_EQ(outcome.errorCode(), NSURLErrorDataLengthExceedsMaximum);
  EXPECT_FALSE(outcome.body);
}

TEST_F(URLSessionTest, AddressesThatCannotBeLoaded) {
  LoopbackHTTPSServer closed(authority_->serverCertificatePEM(), authority_->serverPrivateKeyPEM());
  ASSERT_TRUE(closed.start());
  const std::string closedAddress = closed.baseURL() + "/";
  closed.stop();  // nothing listens on its port any more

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
    server_->stallUntilStopped();
  });
  ASSERT_TRUE(server_->start());

  std::promise<Outcome> running;
  auto task = startTask(URLRequest(address("/silent")), running);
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
  std::function<void(int)> startLink = [&](int n) {
    URLSession::sharedSession()
        ->dataTask(
            URLRequest(address("/echo?n=" + std::to_string(n))),
            [&, n](std::optional<Data> body, std::shared_ptr<URLResponse>, std::optional<NSError>) {
              if (body && body->toString() == std::to_string(n)) ++succeeded;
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
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto exitWhileBusy = [] {
    std::thread([] {
      Latch never;
      never.wait();
      std::_Exit(5);  // the process hangs instead of ending
    }).detach();
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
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
    session
        ->dataTask(*URL::URLWithString("ftp://127.0.0.1/x"),
                   [=](std::optional<Data>, std::shared_ptr<URLResponse>, std::optional<NSError>) {
                     handlerRunning->open();
                     exiting->wait();
                     URLSession::sharedSession()->dataTask(silent, nullptr)->resume();
                     URLSession::sharedSession()->dataTask(silent, nullptr)->cancel();
                   })
        ->resume();
    if (!handlerRunning->wait()) std::_Exit(4);
    session.reset();
    std::exit(0);
  };
  EXPECT_EXIT(exitWhileBusy(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
