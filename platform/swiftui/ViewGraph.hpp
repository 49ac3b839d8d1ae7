#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/quartz/CGGeometry.hpp"
#include "platform/swiftui/Animation.hpp"

namespace platform::swiftui {

class AnyView;
class EnvironmentValues;
class View;
class ViewGraph;
struct LazyRowHeights;
struct ViewNode;

// The storage of one State: a value behind a lock, owned by the graph of the host (or by the
// State itself when no host evaluates it). Setting it from any thread tells the graph.
class StateStorage {
 public:
  virtual ~StateStorage() = default;
  void attach(const std::shared_ptr<ViewGraph>& graph);
  // Leaves the graph: later changes schedule no refresh (its view left the tree).
  void detach();

 protected:
  // Tells the graph (if any) that the value changed.
  void changed();
  std::mutex mutex_;

 private:
  std::mutex graphMutex_;
  std::weak_ptr<ViewGraph> graph_;
};

// What a host keeps for the views it shows: State storage per identity, scroll offsets, which
// views with appear actions are on screen, and the scheduling of refreshes.
//
// A change of any State schedules exactly one refresh on the main queue, however many changes and
// from whichever threads, until that refresh runs. The graph itself is used on the main thread,
// except stateDidChange, which any thread may call.
class ViewGraph : public std::enable_shared_from_this<ViewGraph> {
 public:
  static std::shared_ptr<ViewGraph> make();

  // Runs `refresh` on the main queue after state changes (replacing any earlier handler).
  void setRefreshHandler(std::function<void()> refresh);
  // Called by State storage on any thread.
  void stateDidChange();
  // The animation of the withAnimation bodies whose changes the next refresh shows (taken: the
  // refresh after shows changes at once again).
  std::optional<Animation> takeTransactionAnimation();
  // Whether a refresh is scheduled and has not run yet.
  bool refreshPending() const { return refreshScheduled_.load(); }

  // Evaluates `root` into its node tree with this graph's state.
  ViewNode evaluate(const AnyView& root, const EnvironmentValues& environment);

  // A refresh: between beginPass and endPass the graph notes which views are in the tree
  // (evaluated, or built by a lazy container's layout); endPass forgets the State of every view
  // that is no longer there, so a view that comes back starts fresh. Rows of a lazy container
  // still in the tree keep their State while they are not built.
  void beginPass();
  void endPass();
  // Called by evaluation: the composite view with `identity` is in the tree.
  void noteLive(const std::string& identity);
  // Called by evaluation: the lazy container with `identity` is in the tree.
  void noteLazyContainer(const std::string& identity);
  // Called during a pass for a view that is no longer evaluated but still drawn (it leaves under a
  // transition): the views at and inside `identity`, and the composites around it that made it,
  // keep their State until a pass no longer keeps them.
  void keepAlive(const std::string& identity);

  // The storage at `key`, made by `make` when there is none or it holds another type (`fits`).
  std::shared_ptr<StateStorage> storage(const std::string& key,
                                        const std::function<bool(const StateStorage&)>& fits,
                                        const std::function<std::shared_ptr<StateStorage>()>& make);

  // The row heights measured so far in the lazy container with `identity`.
  LazyRowHeights& rowHeights(const std::string& identity);

  // The content offset of the scroll view with `identity` (zero until set).
  CGPoint scrollOffset(const std::string& identity) const;
  void setScrollOffset(const std::string& identity, CGPoint offset);

  // Appear actions: `present` are the identities of the nodes with appear or disappear actions
  // now on screen, with their actions. Nodes new since the last call run their appear actions,
  // nodes gone run their disappear actions, in tree order.
  struct AppearActions {
    std::string identity;
    std::vector<std::function<void()>> onAppear;
    std::vector<std::function<void()>> onDisappear;
  };
  void updateAppearances(const std::vector<AppearActions>& present);
  // Everything on screen disappears (the host went away): disappear actions run.
  void disappearAll();

 private:
  ViewGraph() = default;

  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<StateStorage>> storage_;
  std::set<std::string> live_;
  std::set<std::string> lazyContainers_;
  std::set<std::string> kept_;
  std::map<std::string, CGPoint> scrollOffsets_;
  std::map<std::string, std::shared_ptr<LazyRowHeights>> rowHeights_;
  std::vector<AppearActions> onScreen_;
  std::function<void()> refresh_;
  std::atomic<bool> refreshScheduled_{false};
  std::optional<Animation> transactionAnimation_;
};

// The evaluation under way on this thread: the graph, the identity of the node being made and the
// composite view whose body runs. Scopes nest; evaluation is single-threaded per scope stack.
class EvaluationScope {
 public:
  // Starts evaluating with `graph` (may be null: state stays with the views themselves).
  explicit EvaluationScope(ViewGraph* graph, std::string identity = "");
  ~EvaluationScope();
  EvaluationScope(const EvaluationScope&) = delete;
  EvaluationScope& operator=(const EvaluationScope&) = delete;

  // The identity of the node being made ("" outside an evaluation).
  static std::string currentIdentity();
  static ViewGraph* currentGraph();
  // The storage key of a State at `address` if it belongs to the composite view whose body runs
  // now; empty otherwise.
  static std::string stateKey(const void* address);
};

// Appends `component` to the identity for the lifetime of the scope (a child position, a ForEach
// identifier, a composite view type).
class IdentityScope {
 public:
  explicit IdentityScope(const std::string& component, const View* composite = nullptr);
  ~IdentityScope();
  IdentityScope(const IdentityScope&) = delete;
  IdentityScope& operator=(const IdentityScope&) = delete;
};

}  // namespace platform::swiftui
