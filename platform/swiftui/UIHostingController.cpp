#include "platform/swiftui/UIHostingController.hpp"

#include <algorithm>
#include <functional>

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/MainThread.hpp"
#include "platform/foundation/NSBundle.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/swiftui/AnimationTimeline.hpp"
#include "platform/swiftui/Button.hpp"
#include "platform/swiftui/NodeModifiers.hpp"
#include "platform/swiftui/Text.hpp"
#include "platform/swiftui/ViewGraph.hpp"
#include "platform/swiftui/ViewLayout.hpp"
#include "platform/swiftui/ViewRenderer.hpp"
#include "platform/uikit/UIGraphics.hpp"
#include "platform/uikit/UINavigationItem.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIView.hpp"

namespace platform::swiftui {

namespace {

// The view of a hosting controller: draws the controller's views as its content.
class HostingView final : public UIView {
 public:
  explicit HostingView(const CGRect& frame) : UIView(frame) {}
  void setController(const std::shared_ptr<UIHostingController>& controller) {
    controller_ = controller;
  }
  // A finger on the view presses the SwiftUI button under it: the action runs when the finger
  // comes up inside the same button, as a real tap.
  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>&) override {
    auto controller = controller_.lock();
    if (!controller || touches.empty()) return;
    controller->touchDown((*touches.begin())->locationInView(this));
  }
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>&) override {
    auto controller = controller_.lock();
    if (!controller || touches.empty()) return;
    controller->touchUp((*touches.begin())->locationInView(this));
  }
  void touchesCancelled(const UITouchSet&, const std::shared_ptr<UIEvent>&) override {
    if (auto controller = controller_.lock()) controller->touchCancelled();
  }
  // Moves are ignored: only the points where the finger goes down and comes up decide the tap.
  void touchesMoved(const UITouchSet&, const std::shared_ptr<UIEvent>&) override {}

  void drawRect(const CGRect&) override {
    auto controller = controller_.lock();
    CGContext* context = UIGraphicsGetCurrentContext();
    if (controller && context) controller->drawInContext(*context);
  }

 private:
  // Weak, because the controller holds this view; a strong pointer back would keep both alive.
  std::weak_ptr<UIHostingController> controller_;
};

double now() { return Clock::current()->now(); }

// Compares with the resolved text, so a localised label is found by its translation, not by its
// key.
bool labelShows(const ViewNode& node, const std::string& text) {
  if (const auto* t = node.sourceAs<Text>(); t && t->content() == text) return true;
  for (const auto& child : node.children) {
    if (labelShows(child, text)) return true;
  }
  return false;
}

// The laid-out elements of Button nodes, in tree order (those of departing views take no
// presses).
void collectButtons(const PlacedView& element, std::vector<const PlacedView*>& out) {
  if (element.departing) return;
  if (element.node && kindOf(element.element()).isButton()) {
    out.push_back(&element);
  }
  for (const auto& child : element.children) collectButtons(child, out);
}

}  // namespace

// The tree on screen: the evaluated nodes and their layout, which points into them, and, while
// views leave under a transition, the layout with them put back where they were drawn.
struct UIHostingController::Shown {
  ViewNode tree;
  std::unique_ptr<ViewLayout> layout;
  std::unique_ptr<PlacedView> presented;
  // What keeps the nodes of the departing views in `presented` alive (a view that departs later
  // takes this tree with it, and so whatever departs inside it).
  std::vector<std::shared_ptr<const void>> departed;
  // The view size the layout was made for; ensureLayout compares it with the current one.
  CGSize size;

  const PlacedView& root() const { return presented ? *presented : layout->root(); }
};

// The refresh handler is set after construction, because a weak pointer can be taken only once a
// shared one owns the controller. It captures weakly since the controller holds the graph, and a
// strong capture would form a cycle.
std::shared_ptr<UIHostingController> UIHostingController::make(AnyView rootView) {
  auto controller = create<UIHostingController>(std::move(rootView));
  std::weak_ptr<UIHostingController> weak = controller;
  controller->graph_->setRefreshHandler([weak] {
    if (auto self = weak.lock()) self->refresh();
  });
  return controller;
}

UIHostingController::UIHostingController(AnyView rootView)
    : rootView_(std::move(rootView)),
      graph_(ViewGraph::make()),
      animations_(std::make_unique<AnimationTimeline>()) {}

// Defined here, where Shown is a complete type, so that shown_ can be destroyed.
UIHostingController::~UIHostingController() = default;

void UIHostingController::setRootView(AnyView rootView) {
  assertMainThread();
  rootView_ = std::move(rootView);
  if (auto view = viewIfLoaded()) view->setNeedsLayout();
  if (shown_) refresh();
}

EnvironmentValues UIHostingController::environment() const {
  // The mode refers to the controller weakly: a view value kept elsewhere must not keep it alive.
  std::weak_ptr<const UIHostingController> weakSelf =
      std::static_pointer_cast<const UIHostingController>(shared_from_this());
  PresentationMode mode(
      [weakSelf] {
        auto self = weakSelf.lock();
        return self && self->presentingViewController() != nullptr;
      },
      [weakSelf] {
        auto self = weakSelf.lock();
        if (!self) return;
        // Dismiss this controller's own presentation (and whatever it presents in turn).
        if (auto presenter = self->presentingViewController()) {
          presenter->dismissViewControllerAnimated(true);
        }
      });
  EnvironmentValues environment;
  environment.presentationMode = Binding<PresentationMode>::constant(std::move(mode));
  // Runs last, so the change given to setEnvironment can override presentationMode too.
  if (environmentChange_) environmentChange_(environment);
  return environment;
}

void UIHostingController::setEnvironment(std::function<void(EnvironmentValues&)> change) {
  environmentChange_ = std::move(change);
  if (shown_) refresh();
}

ViewNode UIHostingController::evaluateRootView() const {
  return graph_->evaluate(rootView_, environment());
}

void UIHostingController::loadView() {
  // The screen's bounds are only a starting size; ensureLayout lays out again when the view's size
  // differs.
  auto view = UIView::create<HostingView>(UIScreen::mainScreen()->bounds());
  view->setController(std::static_pointer_cast<UIHostingController>(shared_from_this()));
  view->setBackgroundColor(UIColor::whiteColor());
  setView(view);
}

namespace {

// The title given by the first navigationTitle of the tree (depth first, outer modifiers first).
const std::string* findNavigationTitle(const ViewNode& node) {
  // Reversed because modifiers are stored outermost last: with navigationTitle("A") inside
  // navigationTitle("B"), "B" is found first.
  for (auto it = node.modifiers.rbegin(); it != node.modifiers.rend(); ++it) {
    if (const auto* title = dynamic_cast<const NavigationTitleModifier*>(it->get()))
      return &title->title;
  }
  for (const auto& child : node.children) {
    if (const auto* title = findNavigationTitle(child)) return title;
  }
  return nullptr;
}

}  // namespace

// A tree without a navigationTitle leaves the earlier title in place.
void UIHostingController::adoptNavigationTitle(const ViewNode& tree) {
  // The title is a localisation key of the main bundle's default table, as the view's texts.
  if (const auto* key = findNavigationTitle(tree)) {
    auto title = NSBundle::mainBundle()->localizedStringForKey(*key);
    setTitle(title);
    navigationItem()->setTitle(std::move(title));
  }
}

void UIHostingController::refresh() {
  assertMainThread();
  auto shown = std::make_shared<Shown>();
  graph_->beginPass();
  shown->tree = evaluateRootView();
  shown->size = view()->bounds().size;
  // The safe area, in the view's edges: leading and trailing are the layout's to decide.
  UIEdgeInsets insets = view()->safeAreaInsets();
  LayoutDirection direction = environment().layoutDirection;
  bool rightToLeft = direction == LayoutDirection::rightToLeft;
  EdgeInsets safeArea{insets.top, rightToLeft ? insets.right : insets.left, insets.bottom,
                      rightToLeft ? insets.left : insets.right};
  shown->layout =
      std::make_unique<ViewLayout>(shown->tree, shown->size, graph_.get(), direction, safeArea);
  // Views that leave under a transition are still drawn from the old trees, which the timeline
  // keeps; their State stays until they are gone.
  animations_->update(shown->layout->root(), now(), graph_->takeTransactionAnimation(),
                      shown_ ? &shown_->root() : nullptr, shown_);
  for (const auto& departure : animations_->departures()) {
    graph_->keepAlive(departure.placed.node->identity);
  }
  graph_->endPass();
  if (!animations_->departures().empty()) {
    shown->presented = std::make_unique<PlacedView>(animations_->presented(shown->layout->root()));
    for (const auto& departure : animations_->departures()) {
      shown->departed.push_back(departure.owner);
    }
  }
  adoptNavigationTitle(shown->tree);
  // The new tree replaces the old one only once the old layout is no longer needed.
  shown_ = std::move(shown);
  refreshWhenDeparturesEnd();
  view()->setNeedsDisplay();
  updateAppearances();
}

void UIHostingController::refreshWhenDeparturesEnd() {
  // One refresh for the latest end is enough: a later refresh queues its own.
  if (departuresEnd_) departuresEnd_->cancel();
  departuresEnd_.reset();
  auto end = animations_->departuresEnd();
  if (!end) return;
  std::weak_ptr<UIHostingController> weakSelf =
      std::static_pointer_cast<UIHostingController>(shared_from_this());
  departuresEnd_ = DispatchWorkItem::make([weakSelf] {
    if (auto self = weakSelf.lock()) self->refresh();
  });
  DispatchQueue::main().asyncAfter(DispatchTime::now() + std::max(0.0, *end - now()),
                                   departuresEnd_);
}

void UIHostingController::ensureLayout() {
  // A resize evaluates the whole tree again, not just its layout; moving the view without resizing
  // it does neither.
  if (!shown_ || shown_->size != view()->bounds().size) refresh();
}

const PlacedView& UIHostingController::placedRoot() {
  ensureLayout();
  return shown_->root();
}

ViewLayout& UIHostingController::currentLayout() {
  ensureLayout();
  return *shown_->layout;
}

void UIHostingController::drawInContext(CGContext& context) {
  ensureLayout();
  double at = now();
  ViewRenderer::Presentation presentation;
  presentation.frame = [this, at](const PlacedView& e) { return animations_->frame(e, at); };
  presentation.opacity = [this, at](const PlacedView& e, double model) {
    return animations_->opacity(e, model, at);
  };
  presentation.gradientPoints = [this, at](const PlacedView& e, UnitPoint s, UnitPoint end) {
    return animations_->gradientPoints(e, s, end, at);
  };
  presentation.transition = [this, at](const PlacedView& e) {
    return animations_->transition(e, at);
  };
  ViewRenderer renderer(*shown_->layout, std::move(presentation));
  renderer.draw(shown_->root(), context);
}

void UIHostingController::updateAppearances() {
  if (!appeared_ || !shown_) return;
  std::vector<ViewGraph::AppearActions> present;
  std::function<void(const PlacedView&)> collect = [&](const PlacedView& element) {
    if (const auto* action = dynamic_cast<const AppearanceActionModifier*>(element.modifier())) {
      if (present.empty() || present.back().identity != element.node->identity) {
        present.push_back({element.node->identity, {}, {}});
      }
      (action->appear ? present.back().onAppear : present.back().onDisappear)
          .push_back(action->action);
    }
    for (const auto& child : element.children) collect(child);
  };
  collect(shown_->root());
  graph_->updateAppearances(present);
}

void UIHostingController::viewWillAppear(bool animated) {
  UIViewController::viewWillAppear(animated);
  // Set before the refresh, whose updateAppearances would otherwise return at once.
  appeared_ = true;
  refresh();
}

void UIHostingController::viewDidDisappear(bool animated) {
  UIViewController::viewDidDisappear(animated);
  // Cleared first, so that a refresh caused by a disappear action does not report the views as
  // present again.
  appeared_ = false;
  graph_->disappearAll();
}

// Off the main thread the action is only queued, so the caller may go on before it has run.
void UIHostingController::runAction(const ViewNode& button) {
  const auto* source = button.sourceAs<Button>();
  if (!source || !source->action()) return;
  auto action = source->action();
  if (RunLoop::isMainThread()) {
    action();
  } else {
    DispatchQueue::main().async(action);
  }
}

void UIHostingController::touchDown(CGPoint point) {
  const ViewNode* button = buttonAtPoint(placedRoot(), point);
  // The identity is kept rather than the node pointer, which the next refresh would leave
  // dangling.
  pressedButton_ = button ? std::optional<std::string>(button->identity) : std::nullopt;
}

void UIHostingController::touchUp(CGPoint point) {
  // The press is used up whatever follows, so a second touchUp without a touchDown does nothing.
  auto pressed = std::move(pressedButton_);
  pressedButton_.reset();
  if (!pressed) return;
  const ViewNode* button = buttonAtPoint(placedRoot(), point);
  // Pressing one button and releasing on another runs neither. The lookup uses the current layout,
  // so a button that moved meanwhile is judged by its new place.
  if (!button || button->identity != *pressed) return;
  // Copied because the action may cause a refresh that destroys the tree button points into.
  ViewNode released = *button;
  runAction(released);
}

// Without this, a cancelled press would still be matched by a later touchUp.
void UIHostingController::touchCancelled() { pressedButton_.reset(); }

bool UIHostingController::tapAtPoint(CGPoint point) {
  assertMainThread();
  const ViewNode* button = buttonAtPoint(placedRoot(), point);
  if (!button) return false;
  // The node may go away when the action changes state; the action is copied out first.
  ViewNode pressed = *button;
  runAction(pressed);
  return true;
}

std::optional<CGRect> UIHostingController::frameOfButtonWithLabel(const std::string& text) {
  std::vector<const PlacedView*> buttons;
  collectButtons(placedRoot(), buttons);
  for (const auto* element : buttons) {
    // When several buttons show the text, the first in tree order wins.
    if (labelShows(*element->node, text)) return element->frame;
  }
  return std::nullopt;
}

bool UIHostingController::pressButtonWithLabel(const std::string& text) {
  std::vector<const PlacedView*> buttons;
  collectButtons(placedRoot(), buttons);
  for (const auto* element : buttons) {
    if (labelShows(*element->node, text)) {
      ViewNode pressed = *element->node;
      runAction(pressed);
      // The loop must end here: the action may have caused a refresh, leaving the pointers in
      // buttons invalid.
      return true;
    }
  }
  return false;
}

std::string UIHostingController::outermostScrollView() {
  std::function<std::string(const PlacedView&)> find = [&](const PlacedView& e) -> std::string {
    if (e.departing) return "";
    if (e.node && kindOf(e.element()).isScrollView()) return e.node->identity;
    for (const auto& child : e.children) {
      auto found = find(child);
      if (!found.empty()) return found;
    }
    return "";
  };
  return find(placedRoot());
}

void UIHostingController::setScrollOffset(CGPoint offset, const std::string& identity) {
  std::string target = identity.empty() ? outermostScrollView() : identity;
  if (target.empty()) return;
  // Stored in the graph, which outlives the layout that refresh replaces and is handed to the new
  // one.
  graph_->setScrollOffset(target, offset);
  refresh();
}

std::optional<CGPoint> UIHostingController::scrollOffset(const std::string& identity) {
  std::string target = identity.empty() ? outermostScrollView() : identity;
  const auto& scrolls = currentLayout().scrollViews();
  auto found = scrolls.find(target);
  // Covers an unknown identity as well as a tree without scroll views, where target is empty.
  if (found == scrolls.end()) return std::nullopt;
  return found->second.offset;
}

}  // namespace platform::swiftui
