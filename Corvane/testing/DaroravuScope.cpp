/*
 * Builds a replacement environment for testing the review engine, then reports what the engine did
 * in it. World installs everything in its constructor and undoes it in its destructor, while the
 * DaroravuScope methods forward to World or read the platform's own records and the defaults
 * store. Lookup and review requests are directed through ServiceHosts to a local server, whose
 * handlers record them and answer from services_. Those handlers, the engine's callbacks and the
 * test's waits meet at one mutex and one condition variable. A scene must be launched before it
 * can be moved.
 */
#include "Corvane/testing/DaroravuScope.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>

#include "Corvane/devmessage/DevMessageView.hpp"
#include "Corvane/devmessage/ReviewsService.hpp"
#include "Corvane/testing/LoopbackHTTPSServer.hpp"
#include "Corvane/testing/TestCertificateAuthority.hpp"
#include "Corvane/util/ServiceHosts.hpp"
#include "platform/foundation/NSBundle.hpp"
#include "platform/foundation/NSNotificationCenter.hpp"
#include "platform/foundation/NSPathUtilities.hpp"
#include "platform/foundation/NSUserDefaults.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/URLSession.hpp"
#include "platform/storekit/SKPaymentQueue.hpp"
#include "platform/storekit/SKStoreReviewController.hpp"
#include "platform/swiftui/UIHostingController.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"

namespace corvane::testing {

namespace {

using Service = DaroravuScope::Service;
using platform::UISceneActivationState;

// The claim covers the whole process because what World replaces is process-wide too: the home
// directory, the main bundle path, the service hosts and the engine instance. Two scopes would
// overwrite each other's settings.
std::atomic<bool> scopeAlive{false};

// One authority per process: making keys is the slow part, and every scope trusts the same one.
const TestCertificateAuthority& authority() {
  // Built on the first call, which comes from startServer, so a process that never makes a scope
  // does not pay for the keys.
  static const TestCertificateAuthority instance("Corvane Testing Authority");
  return instance;
}

// mkdtemp overwrites the six X characters inside the string itself, so the returned pattern is
// already the real path. For the role "home" the last component starts with "corvane-home-" and
// ends in the generated part.
std::filesystem::path makeTemporaryDirectory(const char* role) {
  std::string pattern = platform::NSTemporaryDirectory() + "/corvane-" + role + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot create a temporary directory under " +
                             platform::NSTemporaryDirectory());
  return pattern;
}

void writeInfoPlist(const std::filesystem::path& bundle,
                    const platform::PlistValue::Dictionary& info) {
  // Truncating lets writeInfo use the same function to replace an earlier list: no bytes of a
  // longer old file remain behind the new text.
  std::ofstream out(bundle / "Info.plist", std::ios::binary | std::ios::trunc);
  out << platform::PlistValue(info).toXMLPlist();
  if (!out) throw std::runtime_error("cannot write " + (bundle / "Info.plist").string());
}

std::shared_ptr<platform::UIApplication> app() {
  return platform::UIApplication::sharedApplication();
}

// Asked for at each call instead of being kept, so that a call made after
// resetStandardUserDefaults does not go on using the object from before it.
std::shared_ptr<platform::NSUserDefaults> defaults() {
  return platform::NSUserDefaults::standardUserDefaults();
}

std::string lookupBody(std::int64_t identifier) {
  // The identifier goes in as a bare JSON number. For 42 the body is
  // {"resultCount":1,"results":[{"trackId":42}]}.
  return R"({"resultCount":1,"results":[{"trackId":)" + std::to_string(identifier) + "}]}";
}

}  // namespace

// --- the services ------------------------------------------------------------------------------

// What one service answers, what it received, and whether it holds its answers.
struct ServiceState {
  int status = 200;
  std::string body;
  bool holding = false;
  std::vector<DaroravuScope::Request> received;
};

// Everything the scope installs, in the order it is set up (and torn down in reverse).
class DaroravuScope::World {
 public:
  explicit World(Options options) : options_(std::move(options)), clock_(options_.startTime) {
    home_ = makeTemporaryDirectory("home");
    bundle_ = makeTemporaryDirectory("bundle");
    writeInfoPlist(bundle_, options_.info);
    platform::NSBundle::setMainBundlePath(bundle_.string());
    // The home directory changes before the defaults are reset, so that the standard store created
    // next belongs to the temporary home. The stored identifier is written only after both steps;
    // written earlier, it would go to the previous store.
    platform::setHomeDirectory(home_.string());
    platform::NSUserDefaults::resetStandardUserDefaults();
    if (options_.storedAppStoreId)
      defaults()->setInteger(*options_.storedAppStoreId, Daroravu::kAppStoreIdKey);

    resetPlatformRecords();
    services_[Service::lookup].body = lookupBody(options_.answeredAppStoreId);
    services_[Service::reviews].body = R"({"reviews":[]})";
    startServer();

    identifierObserver_ = platform::NSNotificationCenter::defaultCenter()->addObserverForName(
        DarorAvuAppStoreIdNotification, nullptr, nullptr, [this](const platform::NSNotification&) {
          // The lock matters although no field changes here. waitForAppStoreId checks its
          // condition under the same mutex, so this notice cannot slip in between its check and
          // its sleep and be lost.
          std::lock_guard lock(mutex_);
          changed_.notify_all();
        });
  }

  ~World() {
    // Held answers must be released first. A handler still waiting would keep its request open,
    // and the wait for an idle session below would use up its whole 20 seconds.
    releaseAll();
    platform::URLSession::sharedSession()->waitUntilIdleForTesting(20);
    endEngine();
    // Runs what the finished requests and the engine left on the main queue while the temporary
    // home, the bundle and the manual clock are still in place. Left over, those tasks would run
    // in the next scope.
    platform::RunLoop::main().runUntilIdle();
    // The observer's block holds a plain pointer to this World, so it has to be removed before the
    // object goes away.
    platform::NSNotificationCenter::defaultCenter()->removeObserver(identifierObserver_);
    windows_.clear();
    root_.reset();
    scene_.reset();
    resetPlatformRecords();
    // The handlers use mutex_, changed_ and services_, so the server is stopped here, before the
    // members are destroyed.
    server_->stop();
    // The authority stays trusted: it exists only in this process's memory, and trusting it
    // again in the next scope then costs nothing, where rebuilding the trust store would.
    ServiceHosts::resetToDefaults();
    platform::NSUserDefaults::resetStandardUserDefaults();
    platform::NSBundle::setMainBundlePath("");
    platform::setHomeDirectory("");
    // The error_code overloads report a failed removal instead of throwing, since an exception
    // leaving a destructor would end the process. A directory that cannot be deleted is simply
    // left behind.
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
    std::filesystem::remove_all(bundle_, ignored);
  }

  // --- engine ---

  std::shared_ptr<Daroravu> engine() {
    auto engine = Daroravu::instance();
    std::lock_guard lock(mutex_);
    // The callback is installed once for each engine instance. Later calls find the same engine in
    // recorded_ and leave its analytics alone, so a callback the test has set itself is not
    // overwritten.
    if (recorded_ != engine) {
      recorded_ = engine;
      engine->setAnalytics(
          [this](const std::string& event, const std::optional<Daroravu::Parameters>& parameters) {
            std::lock_guard lock(mutex_);
            events_.push_back({event, parameters});
          });
    }
    return engine;
  }

  std::optional<std::int64_t> waitForAppStoreId(double timeoutSeconds) {
    const auto engine = this->engine();
    std::unique_lock lock(mutex_);
    std::optional<std::int64_t> found;
    // The condition is tested before any sleeping, so an identifier already stored returns at
    // once, and on a time-out found keeps the empty result of the last test. appStoreId() runs
    // with mutex_ held: it must not report an analytics event or post the identifier notification
    // on this thread, because both callbacks lock the same non-recursive mutex.
    changed_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] {
      found = engine->appStoreId();
      return found.has_value();
    });
    return found;
  }

  // --- services ---

  void answer(Service service, int status, std::string body) {
    std::lock_guard lock(mutex_);
    services_[service].status = status;
    services_[service].body = std::move(body);
  }

  void hold(Service service, bool holding) {
    std::lock_guard lock(mutex_);
    services_[service].holding = holding;
    changed_.notify_all();
  }

  std::vector<Request> requests(Service service) {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so the caller can look through it while server threads
    // add further requests.
    return services_[service].received;
  }

  bool waitForRequests(Service service, std::size_t count, double timeoutSeconds) {
    std::unique_lock lock(mutex_);
    // The count is a total since the scope began, as received is never emptied. After waiting for
    // 1 request, wait for 2 to see the next one; a count of 0 returns true immediately.
    return changed_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                             [&] { return services_[service].received.size() >= count; });
  }

  std::string servicesHost() const { return "127.0.0.1:" + std::to_string(server_->port()); }

  // --- application ---

  std::shared_ptr<platform::UIWindowScene> launch() {
    std::shared_ptr<platform::UIWindow> window;
    std::shared_ptr<platform::UIViewController> root;
    // The callback fills the two locals by reference, so this relies on the application running it
    // before launch returns. The window is visible with its root controller by the time the
    // callback ends.
    auto scene = app()->launch([&](const std::shared_ptr<platform::UIWindowScene>& s) {
      window = platform::UIWindow::make(s);
      root = platform::UIViewController::make();
      window->setRootViewController(root);
      window->makeKeyAndVisible();
    });
    // Each launched window is kept, so presentedDeveloperMessage can search them all, while root_
    // and scene_ follow only the latest launch.
    windows_.push_back(window);
    root_ = root;
    scene_ = scene;
    return scene;
  }

  void moveScene(UISceneActivationState state) {
    if (!scene_) throw std::logic_error("DaroravuScope: launch() a scene before moving it");
    app()->setSceneActivationState(scene_, state);
  }

  std::shared_ptr<platform::UIViewController> presentedDeveloperMessage() const {
    for (const auto& window : windows_) {
      // Follows the chain of presentations from the root. If the root presents A and A presents
      // the message, the loop visits root, A and then the message's hosting controller. A hosting
      // controller with any other root view is passed over.
      for (auto controller = window->rootViewController(); controller;
           controller = controller->presentedViewController()) {
        const auto hosting =
            std::dynamic_pointer_cast<platform::swiftui::UIHostingController>(controller);
        if (hosting && hosting->rootView().as<DevMessageView>()) return controller;
      }
    }
    return nullptr;
  }

  std::vector<AnalyticsEvent> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

  platform::ManualClock& clock() { return clock_.clock(); }

  const std::filesystem::path& home() const { return home_; }
  const std::filesystem::path& bundle() const { return bundle_; }

  std::shared_ptr<platform::UIWindowScene> scene() const { return scene_; }
  std::shared_ptr<platform::UIViewController> root() const { return root_; }

 private:
  void startServer() {
    server_ = std::make_unique<LoopbackHTTPSServer>(authority().serverCertificatePEM(),
                                                    authority().serverPrivateKeyPEM());
    serve(Service::lookup, "/lookup");
    serve(Service::reviews, "/reviews");
    if (!server_->start()) throw std::runtime_error("DaroravuScope: cannot start its server");
    if (!platform::URLSession::setAdditionalTrustedCertificate(authority().certificatePEM()))
      throw std::runtime_error("DaroravuScope: cannot trust its certificate authority");
    // Set after the server has started, because the host text contains its port. Both services get
    // the same host and are told apart only by path.
    ServiceHosts::setAppStoreLookupHost(servicesHost());
    ServiceHosts::setReviewsServerHost(servicesHost());
  }

  void serve(Service service, const std::string& path) {
    server_->get(path,
                 [this, service](const httplib::Request& request, httplib::Response& response) {
                   std::unique_lock lock(mutex_);
                   Request received{request.method, request.path, {}};
                   // A query name that occurs twice keeps its first value, since emplace does not
                   // replace an existing entry.
                   for (const auto& [name, value] : request.params)
                     received.query.emplace(name, value);
                   // Recorded and announced before the wait below, which is why waitForRequests
                   // also counts requests whose answers are held.
                   services_[service].received.push_back(std::move(received));
                   changed_.notify_all();
                   // Waiting gives up the mutex, so the test can go on calling answer, hold or
                   // requests. Status and body are read only afterwards: a request held under
                   // status 200 is answered with 500 if answer() sets that before the release.
                   changed_.wait(lock, [&] { return !services_[service].holding; });
                   response.status = services_[service].status;
                   response.set_content(services_[service].body, "application/json");
                 });
  }

  void releaseAll() {
    std::lock_guard lock(mutex_);
    // Visiting the existing entries is enough, because hold() creates the entry of any service it
    // marks.
    for (auto& [service, state] : services_) state.holding = false;
    changed_.notify_all();
  }

  // Ends the scope's engine, first dropping the callbacks it was given: they may refer to the
  // test's own objects, which are gone once the scope is.
  void endEngine() {
    if (const auto engine = Daroravu::endInstance()) {
      engine->setAnalytics(nullptr);
      engine->setHandleReviewRequest(nullptr);
    }
    std::lock_guard lock(mutex_);
    // recorded_ shares ownership of the engine. Without this reset the engine could live until
    // World's members are destroyed, after the home, bundle and hosts have been put back.
    recorded_.reset();
  }

  static void resetPlatformRecords() {
    // An engine left by code outside any scope is ended too: the scope starts from none.
    if (const auto engine = Daroravu::endInstance()) {
      engine->setAnalytics(nullptr);
      engine->setHandleReviewRequest(nullptr);
    }
    // Runs after the engine has been ended, so the engine is no longer the current instance when
    // the application's state is cleared.
    app()->reset();
    platform::SKStoreReviewController::resetRecordedRequests();
    platform::SKPaymentQueue::defaultQueue()->setStorefront(std::nullopt);
    forgetStorefrontCountryCode();
  }

  Options options_;
  // Declared after options_ because it is initialised from options_.startTime and members are
  // built in declaration order. It is destroyed after the destructor's body, so the whole teardown
  // still runs on manual time.
  platform::ScopedManualClock clock_;
  std::filesystem::path home_;
  std::filesystem::path bundle_;
  std::unique_ptr<LoopbackHTTPSServer> server_;
  std::shared_ptr<platform::NSObject> identifierObserver_;

  // Guards services_, recorded_ and events_, which server threads and callbacks may touch. The
  // windows, root and scene below are used without it and belong to the main thread.
  mutable std::mutex mutex_;
  // Shared by held handlers, waitForRequests and waitForAppStoreId. Each waits for a different
  // condition, so wake-ups use notify_all; notify_one could wake only a waiter whose condition is
  // still false.
  std::condition_variable changed_;
  std::map<Service, ServiceState> services_;
  std::shared_ptr<Daroravu> recorded_;
  std::vector<AnalyticsEvent> events_;

  std::vector<std::shared_ptr<platform::UIWindow>> windows_;
  std::shared_ptr<platform::UIViewController> root_;
  std::shared_ptr<platform::UIWindowScene> scene_;
};

// --- DaroravuScope -------------------------------------------------------------------------------

DaroravuScope::DaroravuScope() : DaroravuScope(Options{}) {}

DaroravuScope::DaroravuScope(Options options) {
  // exchange claims the flag and returns its old value in one step, so of two competing
  // constructors only one sees false. The loser throws without touching the flag, which still
  // belongs to the living scope.
  if (scopeAlive.exchange(true))
    throw std::logic_error("DaroravuScope: only one scope may exist at a time");
  try {
    world_ = std::make_unique<World>(std::move(options));
  } catch (...) {
    // The destructor does not run for an object whose constructor threw, so the claim is given
    // back here. Otherwise one failed setup would block every later scope.
    scopeAlive = false;
    throw;
  }
}

DaroravuScope::~DaroravuScope() {
  // The world is taken down before the flag is cleared, so a new scope cannot start installing its
  // state while this one is still restoring.
  world_.reset();
  scopeAlive = false;
}

platform::PlistValue::Dictionary DaroravuScope::defaultInfo() {
  return {{"CFBundleIdentifier", kDefaultBundleIdentifier},
          {"CFBundleName", "Host"},
          {"CFBundleDisplayName", "Host"},
          {"CFBundleShortVersionString", "1.0"},
          {"CFBundleVersion", "1"},
          {"appFiguresAppId", kDefaultProductIdentifier}};
}

std::string DaroravuScope::homePath() const { return world_->home().string(); }
std::string DaroravuScope::bundlePath() const { return world_->bundle().string(); }
void DaroravuScope::writeInfo(const platform::PlistValue::Dictionary& info) {
  writeInfoPlist(world_->bundle(), info);
}
platform::ManualClock& DaroravuScope::clock() { return world_->clock(); }

void DaroravuScope::setStorefront(const std::optional<std::string>& countryCode) {
  const auto queue = platform::SKPaymentQueue::defaultQueue();
  if (countryCode)
    queue->setStorefront(platform::SKStorefront{*countryCode, "143441"});
  else
    queue->setStorefront(std::nullopt);
}

void DaroravuScope::answer(Service service, int status, std::string body) {
  world_->answer(service, status, std::move(body));
}
void DaroravuScope::answerAppStoreId(std::int64_t identifier) {
  // Also sets the status back to 200, so it ends a failure arranged earlier with answer().
  answer(Service::lookup, 200, lookupBody(identifier));
}
void DaroravuScope::answerReviews(const std::vector<AppFiguresReview>& reviews) {
  answer(Service::reviews, 200,
         encodeAppFiguresReviewResponse(AppFiguresReviewResponse{reviews}).toString());
}
void DaroravuScope::holdAnswers(Service service) { world_->hold(service, true); }
void DaroravuScope::releaseAnswers(Service service) { world_->hold(service, false); }
std::vector<DaroravuScope::Request> DaroravuScope::requests(Service service) const {
  return world_->requests(service);
}
bool DaroravuScope::waitForRequests(Service service, std::size_t count, double timeoutSeconds) {
  return world_->waitForRequests(service, count, timeoutSeconds);
}
std::string DaroravuScope::servicesHost() const { return world_->servicesHost(); }

std::shared_ptr<Daroravu> DaroravuScope::engine() { return world_->engine(); }
std::optional<std::int64_t> DaroravuScope::waitForAppStoreId(double timeoutSeconds) {
  return world_->waitForAppStoreId(timeoutSeconds);
}
bool DaroravuScope::waitForNetwork(double timeoutSeconds) {
  return platform::URLSession::sharedSession()->waitUntilIdleForTesting(timeoutSeconds);
}

bool DaroravuScope::settleNetwork(double timeoutSeconds) {
  return platform::URLSession::sharedSession()->settleForTesting(timeoutSeconds);
}

std::shared_ptr<platform::UIWindowScene> DaroravuScope::launch() { return world_->launch(); }
void DaroravuScope::moveToBackground() { moveScene(UISceneActivationState::Background); }
void DaroravuScope::returnToForeground() { moveScene(UISceneActivationState::ForegroundActive); }
void DaroravuScope::interrupt() {
  // Both moves go through World::moveScene, so without a launched scene the first one throws
  // std::logic_error.
  moveScene(UISceneActivationState::ForegroundInactive);
  moveScene(UISceneActivationState::ForegroundActive);
}
void DaroravuScope::moveScene(UISceneActivationState state) { world_->moveScene(state); }
std::shared_ptr<platform::UIWindowScene> DaroravuScope::scene() const { return world_->scene(); }
std::shared_ptr<platform::UIViewController> DaroravuScope::rootViewController() const {
  return world_->root();
}

void DaroravuScope::advance(double seconds) { platform::RunLoop::main().advanceBy(seconds); }
void DaroravuScope::drainMainQueue() { platform::RunLoop::main().runUntilIdle(); }

std::size_t DaroravuScope::ratingPromptCount() const {
  return platform::SKStoreReviewController::recordedRequests().size();
}
std::vector<double> DaroravuScope::ratingPromptTimes() const {
  std::vector<double> times;
  for (const auto& request : platform::SKStoreReviewController::recordedRequests())
    times.push_back(request.time);
  return times;
}
std::vector<platform::URL> DaroravuScope::openedURLs() const { return app()->openedURLs(); }
std::vector<DaroravuScope::AnalyticsEvent> DaroravuScope::analyticsEvents() const {
  return world_->events();
}
std::shared_ptr<platform::UIViewController> DaroravuScope::presentedDeveloperMessage() const {
  return world_->presentedDeveloperMessage();
}

std::int64_t DaroravuScope::launchCount() const {
  return defaults()->integerForKey(Daroravu::kLaunchCountKey);
}
std::int64_t DaroravuScope::userScore() const {
  return defaults()->integerForKey(Daroravu::kUserScoreKey);
}
double DaroravuScope::lastReviewShown() const {
  return defaults()->doubleForKey(Daroravu::kLastReviewShownKey);
}
bool DaroravuScope::askedUserForReview() const {
  return defaults()->boolForKey(Daroravu::kAskedUserForReviewKey);
}
std::optional<std::int64_t> DaroravuScope::storedAppStoreId() const {
  // integerForKey gives 0 for a missing key, so the object is looked up first to tell an absent
  // identifier from a stored 0. The count and score readers above make no such distinction:
  // nothing stored reads as 0.
  if (!defaults()->objectForKey(Daroravu::kAppStoreIdKey)) return std::nullopt;
  return defaults()->integerForKey(Daroravu::kAppStoreIdKey);
}

}  // namespace corvane::testing
