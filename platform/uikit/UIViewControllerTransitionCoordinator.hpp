#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/NSObject.hpp"

namespace platform {

// What a controller learns about a running transition (the platform's coordinator context).
class UIViewControllerTransitionCoordinatorContext {
 public:
  virtual ~UIViewControllerTransitionCoordinatorContext() = default;
  virtual double transitionDuration() const = 0;
  virtual bool isAnimated() const = 0;
};

// Collects the work that controllers want to run alongside a transition (a window rotating or
// resizing): the animations run inside the transition's animation block, so the frames they set
// animate with it; the completions run once it has finished. Made by the host of the transition
// (UIWindow::transitionToSize); controllers only add to it. Main thread only.
class UIViewControllerTransitionCoordinator : public NSObject,
                                              public UIViewControllerTransitionCoordinatorContext {
 public:
  using Block = std::function<void(const UIViewControllerTransitionCoordinatorContext&)>;

  static std::shared_ptr<UIViewControllerTransitionCoordinator> make(double duration);

  explicit UIViewControllerTransitionCoordinator(double duration) : duration_(duration) {}

  // Queues `animation` (may be null) to run with the transition and `completion` (may be null)
  // after it. Always accepted while the transition has not started: true.
  bool animateAlongsideTransition(Block animation, Block completion);

  double transitionDuration() const override { return duration_; }
  bool isAnimated() const override { return duration_ > 0; }

  // Host side: runs `changes` and the queued animations in one animation block of the
  // transition's duration; the queued completions run when it ends.
  void run(const std::function<void()>& changes);

 private:
  double duration_;
  std::vector<Block> animations_;
  std::vector<Block> completions_;
};

}  // namespace platform
