#pragma once

#include <functional>
#include <utility>

namespace platform::swiftui {

// Whether the view is presented, and the way to dismiss it (the environment's presentationMode).
// Under a hosting controller presented modally, dismiss() dismisses that controller; elsewhere the
// mode is not presented and dismiss() does nothing.
class PresentationMode {
 public:
  PresentationMode() = default;
  PresentationMode(std::function<bool()> isPresented, std::function<void()> dismiss)
      : isPresented_(std::move(isPresented)), dismiss_(std::move(dismiss)) {}

  bool isPresented() const { return isPresented_ && isPresented_(); }
  void dismiss() {
    if (dismiss_) dismiss_();
  }

 private:
  std::function<bool()> isPresented_;
  std::function<void()> dismiss_;
};

}  // namespace platform::swiftui
