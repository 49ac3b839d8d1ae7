#pragma once

#include <memory>

#include "platform/swiftui/AnyView.hpp"
#include "platform/swiftui/EnvironmentValues.hpp"
#include "platform/swiftui/ViewNode.hpp"
#include "platform/uikit/UIViewController.hpp"

namespace platform::swiftui {

// A UIKit controller that shows a SwiftUI view: it holds the root view value and evaluates it in
// an environment whose presentationMode belongs to this controller (dismiss() dismisses the
// controller when it is presented). Main thread only.
class UIHostingController : public UIViewController {
 public:
  // A controller whose root view is `rootView` (any view converts to AnyView).
  static std::shared_ptr<UIHostingController> make(AnyView rootView);

  explicit UIHostingController(AnyView rootView) : rootView_(std::move(rootView)) {}

  const AnyView& rootView() const { return rootView_; }
  void setRootView(AnyView rootView);

  // The environment the root view is evaluated in.
  EnvironmentValues environment() const;
  // Evaluates the root view into its node tree.
  ViewNode evaluateRootView() const;

 private:
  AnyView rootView_;
};

}  // namespace platform::swiftui
