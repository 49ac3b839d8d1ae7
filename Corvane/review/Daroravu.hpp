#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Data.hpp"
#include "platform/foundation/DispatchWorkItem.hpp"
#include "platform/foundation/NSNotification.hpp"
#include "platform/foundation/NSObject.hpp"

namespace corvane {

namespace testing {
class DaroravuScope;
}

// Posted on the default notification centre, with the engine as its object and no user
// information, each time the user score rises. Observers run on the thread that raised it.
inline const platform::NSNotificationName DarorAvuUpdateNotification{"DarorAvuUpdateNotification"};

// Posted on the default notification centre, with the engine as its object and no user
// information, when the App Store identifier lookup has found the identifier and stored it (so
// appStoreId() already answers it). It is posted on the URL session's callback thread, never the
// main thread; an observer added with the main operation queue receives it there. Not posted when
// the identifier was already stored at creation (no lookup is made then), when the host sets
// appStoreId itself, or when the lookup fails. To wait for the identifier: add the observer first,
// then read appStoreId(); if it is still absent, the notification will tell.
inline const platform::NSNotificationName DarorAvuAppStoreIdNotification{
    "DarorAvuAppStoreIdNotification"};

// The review-prompt engine: decides when the host application asks its user for an App Store
// rating.
//
// It counts activations of the application (the launch count), keeps a user score that the host
// raises at happy moments, remembers when a rating was last asked for, and applies three
// thresholds: launches, score and the time since the last request. A due request goes to
// `handleReviewRequest` when set, otherwise to the system rating prompt. Once per installation,
// when the score first passes 50, the developer message screen is shown instead.
//
// There is one engine per process (instance()). Its durable state lives in the standard
// user-defaults store under the keys below; settings and callbacks start at their defaults in
// each process. Every member may be called from any thread: counters are updated under the
// engine's lock, so concurrent raises lose no points; evaluation and presentation run on the main
// thread.
//
// Set before the first instance(), because creating the engine reads or starts them:
// - the home directory (platform::setHomeDirectory) and the main bundle
//   (platform::NSBundle::setMainBundlePath): the standard store is opened over them, and the
//   stored identifier read, at creation;
// - the service hosts (ServiceHosts) and any extra trusted authority
//   (platform::URLSession::setAdditionalTrustedCertificate): the identifier lookup starts at
//   creation with the host set then;
// - the clock (platform::Clock::install) when the host drives time itself, so that every time the
//   engine records comes from it.
// Settings and callbacks (handleReviewRequest, analytics, the minimums) may be set at any time.
//
// Tests that need a fresh engine per scenario use corvane::testing::DaroravuScope (the separate
// Corvane::testing library), which ends the process's engine so that the next instance() makes a
// new one.
class Daroravu : public platform::NSObject {
 public:
  using ReviewRequestHandler = std::function<void()>;
  using Parameters = std::map<std::string, std::string>;
  using Analytics =
      std::function<void(const std::string& event, const std::optional<Parameters>& parameters)>;

  // Stored keys (standard user defaults).
  static constexpr const char* kAppStoreIdKey = "daroravu_appStoreAppId";
  static constexpr const char* kLaunchCountKey = "daroravu_appLanchCount";
  static constexpr const char* kUserScoreKey = "daroravu_userScore";
  static constexpr const char* kLastReviewShownKey = "daroravu_lastReviewShown";
  static constexpr const char* kAskedUserForReviewKey = "daroravu_askedUserForReview";

  // Analytics events.
  static constexpr const char* kReviewRequestEvent = "Review Request";
  static constexpr const char* kOpenReviewPageEvent = "Open Review Page";

  // The score that, once passed, shows the developer message screen (fixed).
  static constexpr std::int64_t kDeveloperMessageScore = 50;
  // How long after the last raise of the score the evaluation runs.
  static constexpr double kEvaluationDelay = 2.0;

  // The engine of the process, created on first use (exactly once, also under concurrent first
  // use): it reads the stored App Store identifier, starts the identifier lookup when none is
  // stored (DarorAvuAppStoreIdNotification tells when it found one), and counts every later
  // activation of the application.
  static std::shared_ptr<Daroravu> instance();

  // --- settings, readable and writable at any time ----------------------------------------------
  // The App Store identifier: the stored one (when above 0), or what the lookup found. Setting it
  // changes only the engine's field, not the store.
  std::optional<std::int64_t> appStoreId() const;
  void setAppStoreId(std::optional<std::int64_t> identifier);

  // Called instead of the system rating prompt whenever a request is due.
  ReviewRequestHandler handleReviewRequest() const;
  void setHandleReviewRequest(ReviewRequestHandler handler);

  std::int64_t minimalLaunchesBeforeReviewPrompt() const { return minimalLaunches_.load(); }
  void setMinimalLaunchesBeforeReviewPrompt(std::int64_t launches) { minimalLaunches_ = launches; }
  std::int64_t minimalScoreBeforeReviewPrompt() const { return minimalScore_.load(); }
  void setMinimalScoreBeforeReviewPrompt(std::int64_t score) { minimalScore_ = score; }
  // Seconds that must pass after the last request before the next one (default three days).
  double minimalRepeatIntervalBeforeReviewPrompt() const { return minimalRepeatInterval_.load(); }
  void setMinimalRepeatIntervalBeforeReviewPrompt(double seconds) {
    minimalRepeatInterval_ = seconds;
  }

  // Receives "Review Request" and "Open Review Page".
  Analytics analytics() const;
  void setAnalytics(Analytics analytics);

  // --- decisions ---------------------------------------------------------------------------------
  // Launch count at least the launch minimum (the score is read only then) and score at least the
  // score minimum.
  bool minimalRequirmentsAreMet() const;
  // Whether a request may be made now: the minimums (unless `force`) and the repeat interval
  // (always). When only the interval is missing, writes one debug line saying so.
  bool shouldShowReviewRequest(bool force) const;
  // Makes a request when shouldShowReviewRequest(force) allows it: records the time, then calls
  // handleReviewRequest or showReviewRequest().
  void showReviewRequestIfNeeded(bool force);
  // Adds `points` (> 0) to the stored score, posts DarorAvuUpdateNotification on the calling
  // thread, and (re)schedules one evaluation on the main queue two seconds later. The sum stops
  // at the largest 64-bit integer instead of wrapping.
  void increaseUserScore(std::int64_t points);

  // --- reaching the user -------------------------------------------------------------------------
  // Asks the system rating prompt in a foreground-active window scene, on the main queue, and
  // reports "Review Request". Records nothing.
  void showReviewRequest();
  // Opens the App Store write-review page for appStoreId(), records the time as a request and
  // reports "Open Review Page". Does nothing without an identifier, or with a negative one (which
  // names no page).
  void openReviewPage();

 private:
  Daroravu();
  friend class testing::DaroravuScope;

  // Creates and starts an engine (instance() does this once).
  static std::shared_ptr<Daroravu> create();
  // Forgets the process's engine, so that the next instance() creates a new one, and cancels its
  // pending evaluation. Returns the engine that was forgotten (null when there was none).
  static std::shared_ptr<Daroravu> endInstance();
  void start();
  static void registerLaunchCounting();
  static void countLaunch();

  // Asks the lookup service for the identifier when none is known: a 60-second idle time-out and
  // ServiceSession's 2-minute bound on the whole request.
  void fetchAppStoreId();
  void handleLookupAnswer(const std::optional<platform::Data>& body);

  // The deferred evaluation, on the main thread.
  void evaluate();
  void presentDeveloperMessage();
  void report(const char* event) const;

  mutable std::mutex mutex_;
  std::optional<std::int64_t> appStoreId_;
  ReviewRequestHandler handleReviewRequest_;
  Analytics analytics_;
  std::shared_ptr<platform::DispatchWorkItem> requestWorkItem_;

  std::atomic<std::int64_t> minimalLaunches_{0};
  std::atomic<std::int64_t> minimalScore_{25};
  std::atomic<double> minimalRepeatInterval_{259200.0};
};

}  // namespace corvane
