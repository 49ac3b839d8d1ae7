/*
 * Simulates days of use of an application on a manual clock and prints when the review engine asks
 * for a rating, shows its developer message or does nothing. run starts the local service and the
 * engine, attaches observers, launches the application and then plays each day's moments. Each
 * moment raises the score, stops just before the engine's delayed evaluation to explain the
 * expected outcome, and then lets it happen. Scores, launch counts and request times are read from
 * the standard user defaults, while real waiting is limited to answers from the local service.
 */
#include "ReviewWalkthrough.hpp"

#include "DemoPictures.hpp"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>

#include "Corvane/devmessage/DevMessageView.hpp"
#include "Corvane/review/App.hpp"
#include "Corvane/review/Daroravu.hpp"
#include "Corvane/uikit/UIApplicationExtensions.hpp"
#include "Corvane/uikit/UIViewExtensions.hpp"
#include "Corvane/util/ServiceHosts.hpp"
#include "DemoEnvironment.hpp"
#include "platform/foundation/DebugPrint.hpp"
#include "platform/foundation/NSNotificationCenter.hpp"
#include "platform/foundation/NSUserDefaults.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/URLSession.hpp"
#include "platform/storekit/SKStoreReviewController.hpp"
#include "platform/swiftui/UIHostingController.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"

namespace demo {

namespace {

using corvane::Daroravu;
using platform::UISceneActivationState;

// 2 March 2026, 00:00 UTC: the first simulated day.
constexpr double kFirstDay = 1772409600.0;
constexpr double kDay = 86400.0;

std::shared_ptr<platform::NSUserDefaults> defaults() {
  return platform::NSUserDefaults::standardUserDefaults();
}

std::shared_ptr<platform::UIApplication> application() {
  return platform::UIApplication::sharedApplication();
}

// Uses hours from 3600 s up, so 259200 gives "72.0 h" and 90 gives "90 s". Zero and negative spans
// both read "0 s".
std::string formatSeconds(double seconds) {
  if (seconds <= 0) return "0 s";
  char text[64];
  if (seconds >= 3600)
    std::snprintf(text, sizeof text, "%.1f h", seconds / 3600);
  else
    std::snprintf(text, sizeof text, "%.0f s", seconds);
  return text;
}

}  // namespace

// The clock starts at 08:00 on the first day, while start_ is that day's midnight, the origin for
// day numbers and minutes.
ReviewWalkthrough::ReviewWalkthrough(const DemoOptions& options)
    : options_(options), clock_(kFirstDay + 8 * 3600), start_(kFirstDay) {}

// The callbacks released here capture `this` and are held by shared platform objects that outlive
// the walkthrough, so they must not stay registered.
ReviewWalkthrough::~ReviewWalkthrough() {
  for (const auto& token : observers_)
    platform::NSNotificationCenter::defaultCenter()->removeObserver(token);
  platform::SKStoreReviewController::setObserver(nullptr);
  application()->setURLOpener(nullptr);
}

// Splits the time since start_ into a day counted from 1 and a time of day. For example, 122400 s
// is 1.41 days, so day 2, with 36000 s left, which is 10:00:00. `ahead` lets a line carry the time
// of an event that is about to happen.
std::string ReviewWalkthrough::timestamp(double ahead) const {
  const double elapsed = platform::Date::now().timeIntervalSince1970() + ahead - start_;
  const int day = static_cast<int>(elapsed / kDay) + 1;
  const double inDay = elapsed - (day - 1) * kDay;
  const int hours = static_cast<int>(inDay / 3600);
  const int minutes = static_cast<int>(std::fmod(inDay, 3600) / 60);
  const int seconds = static_cast<int>(std::fmod(inDay, 60));
  char text[48];
  std::snprintf(text, sizeof text, "[day %2d %02d:%02d:%02d]", day, hours, minutes, seconds);
  return text;
}

// Also used by the lookup service's request log, so a line can come from a request handler as well
// as from the walkthrough's own steps.
void ReviewWalkthrough::say(const std::string& line, double ahead) const {
  std::cout << "  " << timestamp(ahead) << " " << line << "\n" << std::flush;
}

// Moves the manual clock through the run loop, so delayed work such as the engine's evaluation
// runs as its time is reached.
void ReviewWalkthrough::advance(double seconds) { platform::RunLoop::main().advanceBy(seconds); }

// Does nothing when the minute has already passed, so time cannot run backwards. Day 2, minute
// 600, is start_ plus 86400 plus 36000 s.
void ReviewWalkthrough::advanceToMinute(int minute) {
  const double target = start_ + (day_ - 1) * kDay + minute * 60.0;
  const double now = platform::Date::now().timeIntervalSince1970();
  if (target > now) advance(target - now);
}

// Moments must be listed in rising order of time, between 08:00 and 22:00, because advanceToMinute
// does not go back. On days with a phone call they must also finish before 21:00. The points of
// one whole week add up to 75.
std::vector<ReviewWalkthrough::Moment> ReviewWalkthrough::momentsOfDay(int day) {
  // A week of use that repeats: small wins most days, a big one now and then.
  static const std::vector<std::vector<Moment>> week = {
      {{9 * 60 + 5, 5, 1, "created a note"}, {12 * 60 + 30, 5, 2, "pinned two notes"}},
      {{10 * 60, 10, 1, "finished a checklist"}},
      {{9 * 60 + 40, 10, 1, "shared a note with a friend"}},
      {{18 * 60, 10, 1, "finished a checklist"}},
      {{11 * 60 + 15, 15, 1, "synced notes to a new device"}},
      {{8 * 60 + 50, 5, 1, "searched and found an old note"}},
      {{20 * 60 + 10, 5, 2, "ticked off two reminders"}},
  };
  // Days count from 1, so day 1 uses entry 0 and day 8 uses it again.
  return week[static_cast<std::size_t>(day - 1) % week.size()];
}

// The order matters: the service must answer before the engine looks anything up, and the
// observers must be in place before the launch so that the first activation is reported. The
// result is false only when the service cannot start; a lookup that finds nothing does not stop
// the run.
bool ReviewWalkthrough::run() {
  std::cout << "== Review prompting, day by day ==\n";
  std::cout << "  thresholds: launches >= " << options_.minimalLaunches
            << ", score >= " << options_.minimalScore << ", repeat interval "
            << platform::doubleDescription(options_.repeatInterval)
            << " s; developer message once the score passes " << Daroravu::kDeveloperMessageScore
            << "\n";
  if (!startEngine()) return false;
  observeEngine();
  launchApplication();
  // With zero days the loop is skipped and only the stored state is printed.
  for (day_ = 1; day_ <= options_.days; ++day_) simulateDay(day_);
  printStoredState();
  return true;
}

// Points the library at the local service, creates the engine and hands it the thresholds from the
// options. A missing identifier is reported but still counts as a start.
bool ReviewWalkthrough::startEngine() {
  lookup_ = std::make_unique<LookupService>(
      DemoEnvironment::kBundleIdentifier, DemoEnvironment::kTrackId,
      [this](const std::string& target) { say("local service received GET " + target); });
  if (!lookup_->start()) {
    std::cout << "  could not start the local lookup service\n";
    return false;
  }
  say("App Store lookup and reviews service listening on https://" + lookup_->host() +
      " (certificate from the demo's own authority)");
  // Read before the engine exists, because its lookup may store an identifier at any moment
  // afterwards. A missing key reads as 0.
  const bool stored = defaults()->integerForKey(Daroravu::kAppStoreIdKey) > 0;
  say(std::string("host creates Daroravu::instance(); ") +
      (stored ? "an identifier is stored already, so no lookup is made"
              : "no identifier is stored, so it looks one up for " +
                    corvane::App::appBundleId().value_or("(no bundle identifier)")));
  // The answer arrives on the session's own thread, announced by DarorAvuAppStoreIdNotification;
  // the host waits for it here (at most 30 s) only so that the timeline reads in order. The
  // observer goes first, so an answer that comes quickly is not missed.
  std::mutex mutex;
  // These locals are captured by reference in the observer, so it has to be removed before they go
  // out of scope.
  std::condition_variable found;
  bool announced = false;
  const auto center = platform::NSNotificationCenter::defaultCenter();
  const auto token = center->addObserverForName(corvane::DarorAvuAppStoreIdNotification, nullptr,
                                                nullptr, [&](const platform::NSNotification&) {
                                                  // The lock pairs with the wait below, which runs on
                                                  // another thread; without it the announcement could
                                                  // slip in between the test and the sleep.
                                                  std::lock_guard lock(mutex);
                                                  announced = true;
                                                  found.notify_all();
                                                });
  engine_ = Daroravu::instance();
  engine_->setMinimalLaunchesBeforeReviewPrompt(options_.minimalLaunches);
  engine_->setMinimalScoreBeforeReviewPrompt(options_.minimalScore);
  engine_->setMinimalRepeatIntervalBeforeReviewPrompt(options_.repeatInterval);
  // With a stored identifier no lookup is made, so waiting would only use up the full time limit.
  if (!stored) {
    std::unique_lock lock(mutex);
    // This is real time, not the manual clock. The condition is tested first, so an answer that is
    // already there returns at once, and a timeout simply falls through to the report below.
    found.wait_for(lock, std::chrono::seconds(30), [&] { return announced; });
  }
  center->removeObserver(token);
  if (const auto identifier = engine_->appStoreId()) {
    say(std::string(stored ? "stored" : "lookup found") + " App Store identifier " +
        std::to_string(*identifier) + ", stored under \"" + Daroravu::kAppStoreIdKey +
        "\" = " + std::to_string(defaults()->integerForKey(Daroravu::kAppStoreIdKey)));
  } else {
    say("lookup found no identifier: the review page cannot be opened");
  }
  return true;
}

// Attaches the reporting callbacks. They read their numbers from the user defaults, so they show
// what was really stored. The tokens are kept for the destructor to remove.
void ReviewWalkthrough::observeEngine() {
  auto center = platform::NSNotificationCenter::defaultCenter();
  observers_.push_back(center->addObserverForName(
      corvane::DarorAvuUpdateNotification, nullptr, nullptr,
      [this](const platform::NSNotification&) {
        say("DarorAvuUpdateNotification: score is now " +
            std::to_string(defaults()->integerForKey(Daroravu::kUserScoreKey)));
      }));
  // Registered after the engine's own observer, so the count is already updated here.
  observers_.push_back(center->addObserverForName(
      platform::UIApplicationDidBecomeActiveNotification, nullptr,
      platform::NSOperationQueue::mainQueue(), [this](const platform::NSNotification&) {
        say("application became active: launch count " +
            std::to_string(defaults()->integerForKey(Daroravu::kLaunchCountKey)));
      }));
  engine_->setAnalytics(
      [this](const std::string& event, const std::optional<Daroravu::Parameters>&) {
        say("analytics event \"" + event + "\"");
      });
  platform::SKStoreReviewController::setObserver(
      [this](const std::shared_ptr<platform::UIWindowScene>& scene) {
        // happyMoment compares this counter before and after an evaluation to tell whether a
        // rating was asked for.
        ++ratingRequests_;
        say("system rating prompt asked for in scene \"" +
            (scene ? scene->title() : std::string("?")) +
            "\" (the system decides whether it shows)");
      });
  // The address is only reported and the opening counted as successful.
  application()->setURLOpener([this](const platform::URL& url, const auto&) {
    say("opened " + url.absoluteString());
    return true;
  });
}

// Keeps the scene, whose activation state the later steps change, and the root view controller,
// over which the developer message is presented.
void ReviewWalkthrough::launchApplication() {
  scene_ = application()->launch([this](const std::shared_ptr<platform::UIWindowScene>& scene) {
    scene->setTitle("Notes Plus");
    auto window = platform::UIWindow::make(scene);
    root_ = platform::UIViewController::make();
    root_->setTitle("All Notes");
    window->setRootViewController(root_);
    window->makeKeyAndVisible();
  });
  // Runs what the launch queued on the main queue, including observers registered for that queue,
  // before the first day's heading is printed.
  platform::RunLoop::main().runUntilIdle();
}

// Plays one day from 08:00 to 22:00 and leaves the application in the background. The first day
// skips the return to the foreground because the launch has just activated the application.
void ReviewWalkthrough::simulateDay(int day) {
  std::cout << "\n  -- day " << day << " --\n";
  advanceToMinute(8 * 60);
  if (day > 1) returnToForeground();
  for (const Moment& moment : momentsOfDay(day)) {
    advanceToMinute(moment.minute);
    happyMoment(moment);
  }
  // Days 2, 5, 8 and so on.
  if (day % 3 == 2) interruptWithACall();
  advanceToMinute(22 * 60);
  goToBackground();
}

// Raises the score, then advances in two parts around the evaluation. With raises at 12:30:00 and
// 12:30:00.5, the evaluation is due at 12:30:02.5; the explanation is printed a thousandth of a
// second earlier, while the stored values are still those the engine will judge.
void ReviewWalkthrough::happyMoment(const Moment& moment) {
  for (int i = 0; i < moment.raises; ++i) {
    if (i > 0) advance(0.5);  // raises close together share one evaluation
    say(std::string("happy moment: ") + moment.what + " -> increaseUserScore(" +
        std::to_string(moment.points) + ")");
    engine_->increaseUserScore(moment.points);
  }
  // The evaluation runs two seconds after the last raise; explain it from the state it will see.
  advance(Daroravu::kEvaluationDelay - 0.001);
  explainEvaluation();
  // Taken before the last thousandth of a second, in which the evaluation may ask for a rating.
  const int requestsBefore = ratingRequests_;
  advance(0.001);
  platform::RunLoop::main().runUntilIdle();
  // A developer message takes the place of a rating request, so it is looked for first. When a
  // rating was asked for, the observer has already printed its line and nothing is added here.
  if (root_->presentedViewController()) {
    answerDeveloperMessage();
  } else if (ratingRequests_ == requestsBefore) {
    say("evaluation asked for nothing");
  }
}

// Predicts the outcome from stored values and changes nothing. It repeats the engine's conditions
// in order and stops at the first that decides, so a change to the engine's rules needs the same
// change here, or the printed reason will not match what follows.
void ReviewWalkthrough::explainEvaluation() {
  const auto store = defaults();
  const std::int64_t launches = store->integerForKey(Daroravu::kLaunchCountKey);
  const std::int64_t score = store->integerForKey(Daroravu::kUserScoreKey);
  const double last = store->doubleForKey(Daroravu::kLastReviewShownKey);
  // Told a moment before the evaluation runs, stamped with its time.
  constexpr double kAhead = 0.001;
  // The evaluation's own time, so the repeat interval is judged as it will be a moment later.
  const double now = platform::Date::now().timeIntervalSince1970() + kAhead;
  const auto say = [this](const std::string& line) { this->say(line, kAhead); };
  std::string why = "evaluation (2 s after the last raise): ";
  // The comparison is strict: a score equal to the limit does not bring up the message. Once the
  // stored flag is set, this branch is skipped and the ordinary thresholds decide.
  if (score > Daroravu::kDeveloperMessageScore &&
      !store->boolForKey(Daroravu::kAskedUserForReviewKey)) {
    say(why + "score " + std::to_string(score) + " passed " +
        std::to_string(Daroravu::kDeveloperMessageScore) +
        " for the first time -> the developer message, no rating this time");
    return;
  }
  // Reaching the minimum exactly is enough, and with the default of 0 this does not hold anyone
  // back.
  if (launches < engine_->minimalLaunchesBeforeReviewPrompt()) {
    say(why + "launch count " + std::to_string(launches) + " < " +
        std::to_string(engine_->minimalLaunchesBeforeReviewPrompt()) + " -> not asking");
    return;
  }
  // With the default of 25, a score of 24 stops here and 25 goes on.
  if (score < engine_->minimalScoreBeforeReviewPrompt()) {
    say(why + "score " + std::to_string(score) + " < " +
        std::to_string(engine_->minimalScoreBeforeReviewPrompt()) + " -> not asking");
    return;
  }
  // A stored time of 0 means no request yet, so the interval does not apply. With the default
  // 259200 s, a request on day 2 at 10:00 still blocks one on day 4 at 18:00, because only 56 of
  // the 72 hours have passed.
  if (last > 0 && last + engine_->minimalRepeatIntervalBeforeReviewPrompt() > now) {
    say(why + "launches " + std::to_string(launches) + " and score " + std::to_string(score) +
        " pass, but only " + formatSeconds(now - last) + " since the last request (needs " +
        formatSeconds(engine_->minimalRepeatIntervalBeforeReviewPrompt()) + ") -> not asking:");
    return;
  }
  say(why + "launches " + std::to_string(launches) + " and score " + std::to_string(score) +
      " pass, " +
      (last > 0 ? formatSeconds(now - last) + " since the last request" : "never asked before") +
      " -> asking");
}

// Acts as the user in front of the message: takes a picture, waits for the reviews, takes another,
// then taps the button and reports whether the screen closed. Anything else that happens to be
// presented is left alone.
void ReviewWalkthrough::answerDeveloperMessage() {
  auto hosting = std::dynamic_pointer_cast<platform::swiftui::UIHostingController>(
      root_->presentedViewController());
  if (!hosting || !hosting->rootView().as<corvane::DevMessageView>()) return;
  say("developer message presented: " + hosting->rootView().typeName() +
      " in a UIHostingController over \"" + root_->title() +
      "\"; it appeared and asked the "
      "reviews server for reviews");
  // Has to come before waitForReviews, which runs the main queue and so lets the cards appear.
  savePicture(*hosting, "devmessage-1-before-reviews.png", "before the reviews arrive");
  if (waitForReviews(*hosting)) {
    // The value is optional, so a missing list is counted as 0 and not dereferenced.
    auto reviews = hosting->rootView().as<corvane::DevMessageView>()->reviews.wrappedValue();
    say("the reviews arrived: " + std::to_string(reviews ? reviews->size() : 0) +
        " cards below the message");
  } else {
    say("no reviews arrived (the screen shows none)");
  }
  savePicture(*hosting, "devmessage-2-with-reviews.png", "with the reviews");
  // Simulated reading time; it passes on the manual clock without a real pause.
  advance(45);
  // The user's finger lands on the middle of the drawn pill, on the window's screen: the window
  // hit-tests its views, and the hosting view hit-tests the drawn buttons.
  const auto pill = hosting->frameOfButtonWithLabel("Write Review");
  // Null when the view is not in a window, in which case there is nothing to tap.
  const auto window = hosting->view()->window();
  if (!pill || !window) {
    say("no Write Review button is on the screen");
    return;
  }
  // The button's frame is in the hosting view's coordinates, while tapAtPoint takes window points.
  // A null target view asks for window coordinates.
  const platform::CGPoint finger = hosting->view()->convertPointToView(
      {platform::CGRectGetMidX(*pill), platform::CGRectGetMidY(*pill)}, nullptr);
  say("the user reads it and taps the screen at (" + platform::doubleDescription(finger.x) + ", " +
      platform::doubleDescription(finger.y) + ")");
  // The buttons are drawn and are not views of their own, so the hosting view is the expected hit.
  // Another result is reported, and the dismissal line below still shows the outcome.
  if (window->tapAtPoint(finger) != hosting->view()) say("the tap did not reach the screen");
  // Lets the work queued by the tap finish, so the presented controller is read after any
  // dismissal.
  platform::RunLoop::main().runUntilIdle();
  say(std::string("developer message dismissed: ") +
      (root_->presentedViewController() ? "no" : "yes"));
}

// Returns true as soon as a list is there, even an empty one, and false when the limit runs out.
// The limit uses the steady clock because the manual clock stands still during this loop.
bool ReviewWalkthrough::waitForReviews(platform::swiftui::UIHostingController& hosting) {
  // The answer is stored from the URL session's thread and shown at the next refresh on the main
  // queue; the host waits for it (at most 30 s of real time) so the second picture has it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const auto* screen = hosting.rootView().as<corvane::DevMessageView>();
  while (std::chrono::steady_clock::now() < deadline) {
    platform::RunLoop::main().runUntilIdle();
    if (screen->reviews.wrappedValue()) {
      // A second pass lets the refresh caused by the new value finish, so the next picture
      // includes the cards.
      platform::RunLoop::main().runUntilIdle();
      return true;
    }
    // A short real pause gives the session's thread time to deliver without a busy loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

void ReviewWalkthrough::savePicture(platform::swiftui::UIHostingController& hosting,
                                    const std::string& name, const std::string& what) {
  const auto image = corvane::toImage(*hosting.view(), true);
  // writePNG returns a path only when there is an image, so reading the pixel size inside this
  // branch cannot meet a null image.
  if (const auto path = writePNG(image, options_.out, name)) {
    say("picture of the screen " + what + ": " + *path + " (" +
        std::to_string(image->pixelWidth()) + "x" + std::to_string(image->pixelHeight()) +
        " pixels)");
  } else {
    say("could not write " + name + " in " + options_.out);
  }
}

// Makes the scene inactive from 21:00 to 21:04 without sending it to the background. It comes back
// the same way as in the morning, so the scene is active again before the day ends.
void ReviewWalkthrough::interruptWithACall() {
  advanceToMinute(21 * 60);
  application()->setSceneActivationState(scene_, UISceneActivationState::ForegroundInactive);
  say("a phone call covers the application (scene foreground-inactive)");
  advanceToMinute(21 * 60 + 4);
  say("the call ends");
  returnToForeground();
}

void ReviewWalkthrough::goToBackground() {
  application()->setSceneActivationState(scene_, UISceneActivationState::Background);
  // Queued work runs first, so whatever it prints comes before the line about the background.
  platform::RunLoop::main().runUntilIdle();
  say("application went to the background");
}

// Prints nothing itself: the activation observer does, and running the queue here puts its line
// before the day's next event.
void ReviewWalkthrough::returnToForeground() {
  application()->setSceneActivationState(scene_, UISceneActivationState::ForegroundActive);
  platform::RunLoop::main().runUntilIdle();
}

// Lists the engine's stored keys, then the totals kept by the platform's own records and not by
// this class's counter.
void ReviewWalkthrough::printStoredState() {
  std::cout << "\n== Stored state at the end (standard user defaults) ==\n";
  const auto store = defaults();
  for (const char* key :
       {Daroravu::kAppStoreIdKey, Daroravu::kLaunchCountKey, Daroravu::kUserScoreKey,
        Daroravu::kLastReviewShownKey, Daroravu::kAskedUserForReviewKey}) {
    // Read as an object, because the typed getters return 0 or false for a missing key and could
    // not tell it from a stored zero.
    const auto value = store->objectForKey(key);
    std::cout << "  " << key << " = " << (value ? value->description() : std::string("(absent)"))
              << "\n";
  }
  std::cout << "  rating prompts asked for: "
            << platform::SKStoreReviewController::recordedRequests().size()
            << "; addresses opened: " << application()->openedURLs().size() << "\n";
  for (const auto& url : application()->openedURLs())
    std::cout << "    " << url.absoluteString() << "\n";
}

}  // namespace demo
