#include "Corvane/review/Daroravu.hpp"

#include <limits>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/DebugPrint.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/NSNotificationCenter.hpp"
#include "platform/foundation/NSOperationQueue.hpp"
#include "platform/foundation/NSUserDefaults.hpp"
#include "platform/uikit/UIApplication.hpp"

namespace corvane {

namespace {

std::shared_ptr<platform::NSUserDefaults> defaults() {
  return platform::NSUserDefaults::standardUserDefaults();
}

// a + b for b > 0, stopping at the largest 64-bit integer instead of wrapping.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
  if (a > std::numeric_limits<std::int64_t>::max() - b)
    return std::numeric_limits<std::int64_t>::max();
  return a + b;
}

// Read-add-store of a counter is one step for every caller: raises from several threads at once
// must not lose any. The launch counter and the score share one lock; both updates are tiny.
std::mutex& counterMutex() {
  static std::mutex mutex;
  return mutex;
}

double nowSince1970() { return platform::Date::now().timeIntervalSince1970(); }

}  // namespace

// --- creation ------------------------------------------------------------------------------------

namespace {

// The process's engine. Creation happens under the lock, so concurrent first uses make one engine
// and the others wait until it is ready.
struct InstanceSlot {
  std::mutex mutex;
  std::shared_ptr<Daroravu> engine;
};

InstanceSlot& instanceSlot() {
  static InstanceSlot slot;
  return slot;
}

}  // namespace

std::shared_ptr<Daroravu> Daroravu::instance() {
  auto& slot = instanceSlot();
  std::lock_guard lock(slot.mutex);
  if (!slot.engine) slot.engine = create();
  return slot.engine;
}

std::shared_ptr<Daroravu> Daroravu::endInstance() {
  std::shared_ptr<Daroravu> engine;
  {
    auto& slot = instanceSlot();
    std::lock_guard lock(slot.mutex);
    engine = std::move(slot.engine);
  }
  if (engine) {
    std::lock_guard lock(engine->mutex_);
    if (engine->requestWorkItem_) engine->requestWorkItem_->cancel();
    engine->requestWorkItem_.reset();
  }
  return engine;
}

Daroravu::Daroravu() {
  const std::int64_t stored = defaults()->integerForKey(kAppStoreIdKey);
  if (stored > 0) appStoreId_ = stored;
}

std::shared_ptr<Daroravu> Daroravu::create() {
  std::shared_ptr<Daroravu> engine(new Daroravu());
  engine->start();
  return engine;
}

void Daroravu::start() {
  fetchAppStoreId();
  registerLaunchCounting();
}

void Daroravu::registerLaunchCounting() {
  // The token is not kept and the observer never removed: counting lasts as long as the process.
  // The block does not refer to the engine, so one registration per process is all there is,
  // however many engines a test makes.
  static std::once_flag registered;
  std::call_once(registered, [] {
    platform::NSNotificationCenter::defaultCenter()->addObserverForName(
        platform::UIApplicationDidBecomeActiveNotification, nullptr,
        platform::NSOperationQueue::mainQueue(),
        [](const platform::NSNotification&) { countLaunch(); });
  });
}

void Daroravu::countLaunch() {
  // Activations count while there is an engine: a process counts from the first instance() on,
  // and after a test scope ended its engine, from the next one.
  {
    auto& slot = instanceSlot();
    std::lock_guard lock(slot.mutex);
    if (!slot.engine) return;
  }
  std::lock_guard lock(counterMutex());
  const auto store = defaults();
  store->setInteger(saturatingAdd(store->integerForKey(kLaunchCountKey), 1), kLaunchCountKey);
}

// --- settings ------------------------------------------------------------------------------------

std::optional<std::int64_t> Daroravu::appStoreId() const {
  std::lock_guard lock(mutex_);
  return appStoreId_;
}

void Daroravu::setAppStoreId(std::optional<std::int64_t> identifier) {
  std::lock_guard lock(mutex_);
  appStoreId_ = identifier;
}

Daroravu::ReviewRequestHandler Daroravu::handleReviewRequest() const {
  std::lock_guard lock(mutex_);
  return handleReviewRequest_;
}

void Daroravu::setHandleReviewRequest(ReviewRequestHandler handler) {
  std::lock_guard lock(mutex_);
  handleReviewRequest_ = std::move(handler);
}

Daroravu::Analytics Daroravu::analytics() const {
  std::lock_guard lock(mutex_);
  return analytics_;
}

void Daroravu::setAnalytics(Analytics analytics) {
  std::lock_guard lock(mutex_);
  analytics_ = std::move(analytics);
}

// --- decisions -----------------------------------------------------------------------------------

bool Daroravu::minimalRequirmentsAreMet() const {
  const auto store = defaults();
  if (store->integerForKey(kLaunchCountKey) < minimalLaunchesBeforeReviewPrompt()) return false;
  return store->integerForKey(kUserScoreKey) >= minimalScoreBeforeReviewPrompt();
}

bool Daroravu::shouldShowReviewRequest(bool force) const {
  const double now = nowSince1970();
  if (!force && !minimalRequirmentsAreMet()) return false;
  const double last = defaults()->doubleForKey(kLastReviewShownKey);
  if (!(last > 0)) return true;  // never asked, or not a number
  if (last + minimalRepeatIntervalBeforeReviewPrompt() <= now) return true;
  platform::debugPrint(" [DARORAVU] not enough time passed to request review since " +
                       platform::doubleDescription(last) + " - now " +
                       platform::doubleDescription(now));
  return false;
}

void Daroravu::showReviewRequestIfNeeded(bool force) {
  if (!shouldShowReviewRequest(force)) return;
  defaults()->setDouble(nowSince1970(), kLastReviewShownKey);
  if (const auto handler = handleReviewRequest()) {
    handler();
    return;
  }
  showReviewRequest();
}

void Daroravu::increaseUserScore(std::int64_t points) {
  if (points <= 0) return;
  {
    std::lock_guard lock(counterMutex());
    const auto store = defaults();
    store->setInteger(saturatingAdd(store->integerForKey(kUserScoreKey), points), kUserScoreKey);
  }
  // Posted outside every lock of ours: an observer may raise the score again.
  platform::NSNotificationCenter::defaultCenter()->postNotificationName(DarorAvuUpdateNotification,
                                                                        shared_from_this());
  // The evaluation refers to the engine weakly: the engine keeps it in requestWorkItem_, and a
  // strong capture would make a cycle that keeps an ended engine alive. The process's engine is
  // held by instance() for as long as it is the engine, so this changes nothing while it lives.
  std::weak_ptr<Daroravu> weakSelf = sharedAs<Daroravu>();
  auto evaluation = platform::DispatchWorkItem::make([weakSelf] {
    if (const auto self = weakSelf.lock()) self->evaluate();
  });
  {
    // Cancelling the pending evaluation and scheduling its replacement is one step, so that raises
    // from several threads leave exactly one evaluation pending.
    std::lock_guard lock(mutex_);
    if (requestWorkItem_) requestWorkItem_->cancel();
    requestWorkItem_ = evaluation;
    platform::DispatchQueue::main().asyncAfter(platform::DispatchTime::now() + kEvaluationDelay,
                                               evaluation);
  }
}

void Daroravu::evaluate() {
  const auto store = defaults();
  const std::int64_t score = store->integerForKey(kUserScoreKey);
  if (score > kDeveloperMessageScore && !store->boolForKey(kAskedUserForReviewKey)) {
    store->setBool(true, kAskedUserForReviewKey);
    presentDeveloperMessage();
    return;
  }
  showReviewRequestIfNeeded(false);
}

void Daroravu::report(const char* event) const {
  if (const auto callback = analytics()) callback(event, std::nullopt);
}

}  // namespace corvane
