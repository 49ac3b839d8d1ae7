#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Corvane/devmessage/AppFiguresReview.hpp"
#include "Corvane/review/Daroravu.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/PlistValue.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/uikit/UIScene.hpp"

namespace platform {
class UIViewController;
class UIWindow;
class UIWindowScene;
}  // namespace platform

namespace corvane::testing {

// A scoped world for testing an application's review prompting, in the host's own test process:
// many scenarios run one after another in one process, each with its own state.
//
// For its lifetime the scope installs, and afterwards restores or clears:
// - a temporary home directory and application bundle (an Info.plist from Options::info), with a
//   fresh standard user-defaults store over them: nothing touches the real home;
// - a manual clock starting at Options::startTime; advance() moves it and runs the main queue;
// - an HTTPS server on 127.0.0.1 that plays both the App Store lookup service and the reviews
//   server, with a certificate from an authority made for this process and trusted only by it;
//   ServiceHosts point at it (the web host of the review page stays the default: pages are only
//   recorded, never fetched). The authority, made once per process and kept only in its memory,
//   stays trusted after the scope, so later scopes start quickly;
// - a fresh engine: Daroravu::instance() inside the scope makes a new one (over the scope's store
//   and services), and the scope ends it when it goes away, so the next scope starts fresh.
// It also clears what the platform recorded (rating prompts, opened addresses, scenes, the store
// front) so that what it reports belongs to this scope alone.
//
// One scope at a time per process (a second one throws std::logic_error), created and destroyed on
// the main thread (the thread that drives the main run loop). It depends on no test framework.
//
//   corvane::testing::DaroravuScope scope;
//   scope.launch();                                  // one window scene, foreground-active
//   auto engine = scope.engine();                    // Daroravu::instance(), recorded
//   engine->increaseUserScore(30);
//   scope.advance(2);                                // the evaluation runs
//   assert(scope.ratingPromptCount() == 1);
class DaroravuScope {
 public:
  // The identifier the lookup service answers with unless told otherwise.
  static constexpr std::int64_t kDefaultAppStoreId = 1234567890;
  static constexpr const char* kDefaultBundleIdentifier = "com.example.host";
  static constexpr const char* kDefaultProductIdentifier = "100200300";

  struct Options {
    // The application's Info.plist; by default an identifier, name, versions and a reviews
    // product ("appFiguresAppId").
    platform::PlistValue::Dictionary info = defaultInfo();
    // The manual clock's start, seconds since 1970.
    double startTime = 1700000000.0;
    // Written under "daroravu_appStoreAppId" before any engine exists (then no lookup is made).
    std::optional<std::int64_t> storedAppStoreId;
    // What the lookup service answers until answer() or answerAppStoreId() changes it.
    std::int64_t answeredAppStoreId = kDefaultAppStoreId;
  };

  // The two services of the scope's server.
  enum class Service { lookup, reviews };

  // One request the server received.
  struct Request {
    std::string method;
    std::string path;                          // "/lookup"
    std::map<std::string, std::string> query;  // decoded query items
  };

  // One event the engine reported to its analytics callback.
  struct AnalyticsEvent {
    std::string name;
    std::optional<std::map<std::string, std::string>> parameters;
    friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;
  };

  DaroravuScope();
  explicit DaroravuScope(Options options);
  ~DaroravuScope();
  DaroravuScope(const DaroravuScope&) = delete;
  DaroravuScope& operator=(const DaroravuScope&) = delete;

  static platform::PlistValue::Dictionary defaultInfo();

  // --- environment ------------------------------------------------------------------------------
  std::string homePath() const;
  std::string bundlePath() const;
  // Replaces the bundle's Info.plist (read afresh by the next bundle lookup).
  void writeInfo(const platform::PlistValue::Dictionary& info);
  platform::ManualClock& clock();
  // Sets the App Store store front's country (alpha-3, "FRA"); absent: no store front.
  void setStorefront(const std::optional<std::string>& countryCode);

  // --- the services -----------------------------------------------------------------------------
  // What `service` answers from now on: the status and body of every request that reaches the
  // server later (the engine's lookup starts when engine() first makes it, so change the lookup's
  // answer before, or give it in Options). By default the lookup answers
  // Options::answeredAppStoreId and the reviews server an empty list.
  void answer(Service service, int status, std::string body);
  // The lookup answers `identifier` as the App Store's one result.
  void answerAppStoreId(std::int64_t identifier);
  // The reviews server answers these reviews (numbered by the client, not by the server).
  void answerReviews(const std::vector<AppFiguresReview>& reviews);
  // Requests to `service` wait at the server until releaseAnswers(service) (or the scope's end),
  // so a test can see what happens while an answer is outstanding.
  void holdAnswers(Service service);
  void releaseAnswers(Service service);
  // Requests received so far, oldest first.
  std::vector<Request> requests(Service service) const;
  // Waits until `count` requests to `service` have arrived (held ones included), for at most
  // `timeoutSeconds` of real time; false when they did not.
  bool waitForRequests(Service service, std::size_t count, double timeoutSeconds = 20);
  // "127.0.0.1:<port>", the host both service settings name.
  std::string servicesHost() const;

  // --- the engine -------------------------------------------------------------------------------
  // Daroravu::instance() (made by the first call in the scope, starting its lookup), with an
  // analytics callback that records events; a test that sets its own analytics replaces it.
  std::shared_ptr<Daroravu> engine();
  // Waits, without polling, until the engine knows its App Store identifier (already stored, or
  // found by the lookup), for at most `timeoutSeconds` of real time. Absent when it did not
  // arrive: the lookup failed, or its answer is held. Makes the engine when there is none yet.
  std::optional<std::int64_t> waitForAppStoreId(double timeoutSeconds = 20);
  // Waits until every request of the URL session has completed and its handler has run; false
  // after `timeoutSeconds` of real time. Held answers are not released by it.
  bool waitForNetwork(double timeoutSeconds = 20);
  // Waits until the URL session has taken in everything received so far and checked its
  // time-outs against the clock, and the handlers this finished have run; false after
  // `timeoutSeconds` of real time. Advance the clock between two of these to see a time-out.
  bool settleNetwork(double timeoutSeconds = 20);

  // --- the application --------------------------------------------------------------------------
  // Connects a window scene with a key window and a plain root controller and makes it
  // foreground-active (the application becomes active: a launch, once an engine exists). Returns
  // the scene; a second call launches another scene.
  std::shared_ptr<platform::UIWindowScene> launch();
  // Moves the last launched scene as the system would: to the background (the user left the
  // application), back to the foreground-active state (a return: counted as a launch), or through
  // foreground-inactive and back (a call or another system interruption: counted too).
  void moveToBackground();
  void returnToForeground();
  void interrupt();
  void moveScene(platform::UISceneActivationState state);
  std::shared_ptr<platform::UIWindowScene> scene() const;
  std::shared_ptr<platform::UIViewController> rootViewController() const;

  // --- time -------------------------------------------------------------------------------------
  // Advances the manual clock by `seconds`, running every main-queue task and timer that falls
  // due on the way at its own time, then whatever that queued.
  void advance(double seconds);
  // Runs the main queue's tasks that are due now, and those they queue, until none is left.
  void drainMainQueue();

  // --- what the engine did ----------------------------------------------------------------------
  // System rating prompts asked for in this scope, and the clock's time of each.
  std::size_t ratingPromptCount() const;
  std::vector<double> ratingPromptTimes() const;
  // Addresses the application was asked to open (the review page among them).
  std::vector<platform::URL> openedURLs() const;
  // Events recorded by the analytics callback engine() installed.
  std::vector<AnalyticsEvent> analyticsEvents() const;
  // The hosting controller showing the developer message, while it is presented in the scope's
  // windows; null otherwise.
  std::shared_ptr<platform::UIViewController> presentedDeveloperMessage() const;

  // The engine's stored state, read from the standard store.
  std::int64_t launchCount() const;
  std::int64_t userScore() const;
  double lastReviewShown() const;
  bool askedUserForReview() const;
  std::optional<std::int64_t> storedAppStoreId() const;

 private:
  class World;
  std::unique_ptr<World> world_;
};

}  // namespace corvane::testing
