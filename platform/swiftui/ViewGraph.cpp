/*
 * Keeps what must outlive one evaluation of a view tree, filed under identity paths. Scope objects
 * push frames on a per-thread stack as views are evaluated, and the path at the top, with a
 * State's offset in its view, gives the key of its storage. A change in attached storage queues a
 * refresh on the main queue. A pass runs beginPass, then the evaluation and layout that note
 * identities, then endPass, which drops storage that nothing noted or kept.
 */
#include "platform/swiftui/ViewGraph.hpp"

#include <algorithm>
#include <utility>

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/MainThread.hpp"
#include "platform/swiftui/AnyView.hpp"
#include "platform/swiftui/EnvironmentValues.hpp"
#include "platform/swiftui/State.hpp"
#include "platform/swiftui/Transaction.hpp"
#include "platform/swiftui/ViewNode.hpp"
#include "platform/swiftui/layout/LazyRowHeights.hpp"

namespace platform::swiftui {

namespace {

// Both pointers are borrowed, so a frame must be popped before its graph or composite is
// destroyed.
struct Frame {
  ViewGraph* graph = nullptr;
  std::string identity;
  const View* composite = nullptr;
};

// Scope destructors pop whatever is last, so scopes must end in the reverse order of their
// creation, on the thread that made them.
thread_local std::vector<Frame> frames;

// Whether `identity` is `outer` or a path inside it ("/a/1" is within "/a", "/a/10" is not).
bool isWithin(const std::string& identity, const std::string& outer) {
  return identity.compare(0, outer.size(), outer) == 0 &&
         (identity.size() == outer.size() || identity[outer.size()] == '/');
}

// Views are small values: a State further than this from the view whose body runs is not one of
// its members (it belongs to a view value made inside the body).
constexpr std::ptrdiff_t kLargestView = 1 << 16;

}  // namespace

// The graph owns its storage, so the storage holds it weakly; a strong pointer would make a cycle.
void StateStorage::attach(const std::shared_ptr<ViewGraph>& graph) {
  std::lock_guard lock(graphMutex_);
  graph_ = graph;
}

void StateStorage::detach() {
  std::lock_guard lock(graphMutex_);
  graph_.reset();
}

void StateStorage::changed() {
  std::shared_ptr<ViewGraph> graph;
  {
    std::lock_guard lock(graphMutex_);
    graph = graph_.lock();
  }
  // Called with graphMutex_ released: ViewGraph::storage locks the graph's mutex and then this one
  // in attach, so holding both here in the opposite order could deadlock.
  if (graph) graph->stateDidChange();
}

std::shared_ptr<ViewGraph> ViewGraph::make() { return std::shared_ptr<ViewGraph>(new ViewGraph()); }

void ViewGraph::setRefreshHandler(std::function<void()> refresh) {
  std::lock_guard lock(mutex_);
  refresh_ = std::move(refresh);
}

void ViewGraph::stateDidChange() {
  // Recorded before the early return below, so a change made while a refresh is already queued
  // still sets the animation. The latest one wins, and a change without an animation leaves it in
  // place.
  if (auto animation = currentTransactionAnimation()) {
    std::lock_guard lock(mutex_);
    transactionAnimation_ = animation;
  }
  if (refreshScheduled_.exchange(true)) return;
  std::weak_ptr<ViewGraph> weakSelf = shared_from_this();
  DispatchQueue::main().async([weakSelf] {
    auto self = weakSelf.lock();
    if (!self) return;
    // Cleared before the handler runs, so a change made during the refresh queues another one
    // instead of being lost.
    self->refreshScheduled_.store(false);
    std::function<void()> refresh;
    {
      std::lock_guard lock(self->mutex_);
      // The handler is copied out and run unlocked, because it may call methods that take this
      // non-recursive mutex.
      refresh = self->refresh_;
    }
    if (refresh) refresh();
  });
}

std::optional<Animation> ViewGraph::takeTransactionAnimation() {
  std::lock_guard lock(mutex_);
  return std::exchange(transactionAnimation_, std::nullopt);
}

ViewNode ViewGraph::evaluate(const AnyView& root, const EnvironmentValues& environment) {
  assertMainThread();
  EvaluationScope scope(this);
  return root.makeNode(environment);
}

void ViewGraph::beginPass() {
  std::lock_guard lock(mutex_);
  live_.clear();
  lazyContainers_.clear();
  kept_.clear();
}

void ViewGraph::noteLive(const std::string& identity) {
  std::lock_guard lock(mutex_);
  live_.insert(identity);
}

void ViewGraph::noteLazyContainer(const std::string& identity) {
  std::lock_guard lock(mutex_);
  lazyContainers_.insert(identity);
  // Also marked live, because the lazy test in endPass accepts only paths longer than the
  // container's own.
  live_.insert(identity);
}

void ViewGraph::keepAlive(const std::string& identity) {
  std::lock_guard lock(mutex_);
  kept_.insert(identity);
}

void ViewGraph::endPass() {
  // Holds the erased storage until the lock is released, so neither detach nor the destructor of a
  // stored value runs under mutex_.
  std::vector<std::shared_ptr<StateStorage>> gone;
  {
    std::lock_guard lock(mutex_);
    // Few lazy containers are in a tree: each is looked at.
    auto inLazyContainer = [&](const std::string& identity) {
      return std::any_of(lazyContainers_.begin(), lazyContainers_.end(), [&](const auto& c) {
        return identity.size() > c.size() && isWithin(identity, c);
      });
    };
    // A kept view's own identity, those inside it, and the composites on its path.
    auto isKept = [&](const std::string& identity) {
      for (const auto& kept : kept_) {
        // With "/A/0/B" kept, "/A" and "/A/0/B/C" stay, but "/A/1" does not.
        if (isWithin(identity, kept) || isWithin(kept, identity)) return true;
      }
      return false;
    };
    for (auto it = storage_.begin(); it != storage_.end();) {
      // Keys are the identity, '@' and an offset, as in "/A/0@16". The last '@' is the separator
      // even when the identity contains one.
      std::string identity = it->first.substr(0, it->first.rfind('@'));
      if (live_.count(identity) || inLazyContainer(identity) || isKept(identity)) {
        ++it;
      } else {
        gone.push_back(it->second);
        it = storage_.erase(it);
      }
    }
    for (auto it = rowHeights_.begin(); it != rowHeights_.end();) {
      if (lazyContainers_.count(it->first) || isKept(it->first)) {
        ++it;
      } else {
        it = rowHeights_.erase(it);
      }
    }
  }
  // Work a gone view queued (a binding captured by a later callback) no longer refreshes.
  for (const auto& storage : gone) storage->detach();
}

// Both callbacks run under mutex_, so they must not call this graph's locking methods. Storage of
// another type at the key is replaced, and the State starts again from what `make` gives.
std::shared_ptr<StateStorage> ViewGraph::storage(
    const std::string& key, const std::function<bool(const StateStorage&)>& fits,
    const std::function<std::shared_ptr<StateStorage>()>& make) {
  std::lock_guard lock(mutex_);
  auto& slot = storage_[key];
  if (!slot || !fits(*slot)) {
    slot = make();
    slot->attach(shared_from_this());
  }
  return slot;
}

// The reference is used after the lock is gone; it stays valid until an endPass that finds the
// container neither noted nor kept.
LazyRowHeights& ViewGraph::rowHeights(const std::string& identity) {
  std::lock_guard lock(mutex_);
  auto& slot = rowHeights_[identity];
  if (!slot) slot = std::make_shared<LazyRowHeights>();
  return *slot;
}

CGPoint ViewGraph::scrollOffset(const std::string& identity) const {
  std::lock_guard lock(mutex_);
  auto found = scrollOffsets_.find(identity);
  return found == scrollOffsets_.end() ? CGPointZero : found->second;
}

void ViewGraph::setScrollOffset(const std::string& identity, CGPoint offset) {
  assertMainThread();
  std::lock_guard lock(mutex_);
  scrollOffsets_[identity] = offset;
}

// Matches nodes by identity alone. Going from {a, b} to {b, c} runs a's disappear actions, then
// c's appear actions; b runs nothing, but its newer actions replace the stored ones.
void ViewGraph::updateAppearances(const std::vector<AppearActions>& present) {
  assertMainThread();
  auto contains = [](const std::vector<AppearActions>& list, const std::string& identity) {
    return std::any_of(list.begin(), list.end(),
                       [&](const AppearActions& a) { return a.identity == identity; });
  };
  std::vector<std::function<void()>> toRun;
  for (const auto& gone : onScreen_) {
    if (!contains(present, gone.identity)) {
      toRun.insert(toRun.end(), gone.onDisappear.begin(), gone.onDisappear.end());
    }
  }
  for (const auto& now : present) {
    if (!contains(onScreen_, now.identity)) {
      toRun.insert(toRun.end(), now.onAppear.begin(), now.onAppear.end());
    }
  }
  onScreen_ = present;
  // Actions run after the bookkeeping, so one that changes state or the host finds it consistent.
  for (const auto& action : toRun) action();
}

void ViewGraph::disappearAll() { updateAppearances({}); }

EvaluationScope::EvaluationScope(ViewGraph* graph, std::string identity) {
  frames.push_back(Frame{graph, std::move(identity), nullptr});
}

EvaluationScope::~EvaluationScope() { frames.pop_back(); }

std::string EvaluationScope::currentIdentity() {
  return frames.empty() ? std::string() : frames.back().identity;
}

ViewGraph* EvaluationScope::currentGraph() {
  return frames.empty() ? nullptr : frames.back().graph;
}

std::string EvaluationScope::stateKey(const void* address) {
  if (frames.empty() || !frames.back().graph || !frames.back().composite) return "";
  const Frame& frame = frames.back();
  std::ptrdiff_t offset =
      static_cast<const char*>(address) - reinterpret_cast<const char*>(frame.composite);
  // A State 16 bytes into the composite at "/A" gets "/A@16". One outside the range gets an empty
  // key, since it is not a member of that view.
  if (offset < 0 || offset >= kLargestView) return "";
  return frame.identity + "@" + std::to_string(offset);
}

IdentityScope::IdentityScope(const std::string& component, const View* composite) {
  // Copying the top frame carries the graph and path inward. With no evaluation under way the
  // graph is null and the path starts at this component.
  Frame frame = frames.empty() ? Frame{} : frames.back();
  frame.identity += "/" + component;
  // A composite view's body sees that view; a primitive's children see no composite until their
  // own body runs.
  frame.composite = composite;
  frames.push_back(std::move(frame));
}

IdentityScope::~IdentityScope() { frames.pop_back(); }

}  // namespace platform::swiftui

namespace platform::swiftui::detail {

// A function-local static is initialised once even when threads race to the first call, and all
// callers share it.
std::mutex& stateBindingMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace platform::swiftui::detail
