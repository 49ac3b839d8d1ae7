#include "platform/uikit/UIViewControllerTransitionCoordinator.hpp"

#include "platform/uikit/UIView.hpp"

namespace platform {

std::shared_ptr<UIViewControllerTransitionCoordinator> UIViewControllerTransitionCoordinator::make(
    double duration) {
  return std::make_shared<UIViewControllerTransitionCoordinator>(duration);
}

bool UIViewControllerTransitionCoordinator::animateAlongsideTransition(Block animation,
                                                                       Block completion) {
  if (animation) animations_.push_back(std::move(animation));
  if (completion) completions_.push_back(std::move(completion));
  return true;
}

void UIViewControllerTransitionCoordinator::run(const std::function<void()>& changes) {
  auto self = sharedAs<UIViewControllerTransitionCoordinator>();
  auto animations = std::move(animations_);
  animations_.clear();
  UIView::animateWithDuration(
      duration_,
      [&] {
        if (changes) changes();
        for (const auto& animation : animations) animation(*self);
      },
      [self](bool) {
        auto completions = std::move(self->completions_);
        self->completions_.clear();
        for (const auto& completion : completions) completion(*self);
      });
}

}  // namespace platform
