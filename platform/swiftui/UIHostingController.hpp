#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/quartz/CGGeometry.hpp"
#include "platform/swiftui/AnyView.hpp"
#include "platform/swiftui/EnvironmentValues.hpp"
#include "platform/swiftui/ViewNode.hpp"
#include "platform/uikit/UIViewController.hpp"

namespace platform {
class CGContext;
class DispatchWorkItem;
}  // namespace platform

namespace platform::swiftui {

class ViewGraph;
class ViewLayout;
class AnimationTimeline;
struct PlacedView;

// A UIKit controller that shows a SwiftUI view.
//
// It holds the root view value and a graph with the views' State. Evaluating the root gives the
// node tree; the tree is laid out in the controller's view bounds and drawn into that view, so
// rendering the view (toImage, UIGraphicsImageRenderer, a window) gives the real picture. A change
// of any State (from any thread) schedules one refresh on the main queue: the root is evaluated
// again, laid out, and the view redrawn at its next render. Changes under an animation modifier
// or made in withAnimation animate on the platform clock: a render draws the frame at the current
// time. Views they insert or remove run their transitions; a removed view stays drawn, takes no
// taps and keeps its State until its removal has run, when a refresh queued for that moment
// drops it (its disappear actions run then).
//
// The environment's presentationMode belongs to this controller: dismiss() dismisses it when it
// is presented. Appear actions (onAppear) run when the controller's view appears, once per
// appearance, and for views that come into the tree while it is shown; disappear actions run when
// it disappears or the view leaves the tree.
//
// The first navigationTitle in the tree becomes the controller's title and its navigation item's
// title (looked up in the main bundle's strings table), at each evaluation.
//
// A host or test interacts as a user would: a tap on the view through its window (UIKit touches)
// or tapAtPoint hit-tests the drawn buttons (topmost first) and presses the one there;
// pressButtonWithLabel finds a button by the text of its label.
// Main thread only.
class UIHostingController : public UIViewController {
 public:
  // A controller whose root view is `rootView` (any view converts to AnyView).
  static std::shared_ptr<UIHostingController> make(AnyView rootView);

  explicit UIHostingController(AnyView rootView);
  ~UIHostingController() override;

  const AnyView& rootView() const { return rootView_; }
  void setRootView(AnyView rootView);

  // The environment the root view is evaluated in.
  EnvironmentValues environment() const;
  // Changes the environment for the root view (layout direction, accent colour...).
  void setEnvironment(std::function<void(EnvironmentValues&)> change);
  // Evaluates the root view into its node tree (with the controller's state).
  ViewNode evaluateRootView() const;

  // --- what is shown ---------------------------------------------------------------------------
  // Evaluates and lays out again now (what a scheduled refresh does).
  void refresh();
  // The laid-out tree, brought up to date with the view's bounds first; views leaving under a
  // transition are in it where they are drawn, marked `departing`.
  const PlacedView& placedRoot();
  ViewLayout& currentLayout();
  // Draws the root view into `context` at the view's bounds, at the current time.
  void drawInContext(CGContext& context);

  // --- interaction -----------------------------------------------------------------------------
  // A tap at `point` in the view's coordinates: presses the topmost button drawn there. Returns
  // whether a button was there. The action runs at once on the main thread, or is queued on the
  // main queue when called from another thread.
  bool tapAtPoint(CGPoint point);
  // UIKit touches on the view (a window's tapAtPoint reaches the buttons through these): a
  // button pressed at touch down runs its action when the touch ends inside it.
  void touchDown(CGPoint point);
  void touchUp(CGPoint point);
  void touchCancelled();
  // Presses the first button (in tree order, among those laid out) whose label shows `text`.
  bool pressButtonWithLabel(const std::string& text);
  // The frame, in the view's coordinates, of the first laid-out button whose label shows `text`.
  std::optional<CGRect> frameOfButtonWithLabel(const std::string& text);
  // Sets the content offset of the scroll view with `identity` (the outermost one when empty);
  // the offset is kept within the content at layout.
  void setScrollOffset(CGPoint offset, const std::string& identity = "");
  std::optional<CGPoint> scrollOffset(const std::string& identity = "");

  // UIViewController.
  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  struct Shown;
  void ensureLayout();
  // Takes the tree's navigation title (navigationTitle) as the controller's title and its
  // navigation item's, so a navigation controller's bar shows it.
  void adoptNavigationTitle(const ViewNode& tree);
  void updateAppearances();
  // Queues the refresh that drops the departing views once their removals have run.
  void refreshWhenDeparturesEnd();
  void runAction(const ViewNode& button);
  std::string outermostScrollView();

  AnyView rootView_;
  std::shared_ptr<ViewGraph> graph_;
  std::function<void(EnvironmentValues&)> environmentChange_;
  std::shared_ptr<Shown> shown_;
  std::unique_ptr<AnimationTimeline> animations_;
  std::shared_ptr<DispatchWorkItem> departuresEnd_;
  bool appeared_ = false;
  std::optional<std::string> pressedButton_;
};

}  // namespace platform::swiftui
