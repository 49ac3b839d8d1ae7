/*
 * Checks how views turn into trees of nodes and how a view reads its environment while its body
 * runs. The helper views come in two kinds: a primitive that builds its node itself, and
 * composites that supply a body and report what they saw to the test through a raw pointer. The
 * first tests evaluate views directly in an environment they pass in. The last one puts a view in
 * a hosting controller presented from a window, and drains the main run loop after presenting and
 * after dismissing, so that the state has settled before it is checked.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/foundation/RunLoop.hpp"
#include "platform/swiftui/AnyView.hpp"
#include "platform/swiftui/EmptyView.hpp"
#include "platform/swiftui/EnvironmentValues.hpp"
#include "platform/swiftui/UIHostingController.hpp"
#include "platform/swiftui/ViewNode.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace platform::swiftui {
namespace {

// A primitive that stacks its children, as the framework's stacks will.
class TestStack : public View {
 public:
  explicit TestStack(std::vector<AnyView> children) : children_(std::move(children)) {}
  ViewNode makeNode(const EnvironmentValues& environment) const override {
    // The node holds a shared copy of this view, so it does not depend on the life of the
    // temporary stack that a body returns.
    ViewNode node = ViewNode::make(typeName(), std::make_shared<const TestStack>(*this));
    for (const auto& child : children_) node.children.push_back(child.makeNode(environment));
    return node;
  }

 private:
  std::vector<AnyView> children_;
};

// A composite screen that keeps the presentation binding it read while its body ran.
class Screen : public View {
 public:
  // The caller owns the optional, which must outlive the evaluation of this view and of its
  // copies, because body writes through the pointer.
  explicit Screen(std::optional<Binding<PresentationMode>>* captured) : captured_(captured) {}
  AnyView body() const override {
    *captured_ = presentationMode.wrappedValue();
    return TestStack({EmptyView(), AnyView(TestStack({EmptyView()}))});
  }

 private:
  Environment<Binding<PresentationMode>> presentationMode{&EnvironmentValues::presentationMode};
  std::optional<Binding<PresentationMode>>* captured_;
};

TEST(SwiftUIViewTest, CompositeViewsEvaluateToTheirPrimitives) {
  std::optional<Binding<PresentationMode>> captured;
  AnyView erased = AnyView(AnyView(Screen(&captured)));  // erasing again only copies
  EXPECT_EQ(erased.typeName(), "Screen");
  EXPECT_NE(erased.as<Screen>(), nullptr);
  ViewNode node = erased.makeNode(EnvironmentValues());
  EXPECT_EQ(node.kind, "TestStack");
  ASSERT_EQ(node.children.size(), 2u);
  EXPECT_EQ(node.children[1].kind, "TestStack");
  // The search covers the whole tree: one EmptyView sits directly under the root, the other inside
  // the nested stack.
  EXPECT_EQ(node.findAll("EmptyView").size(), 2u);
  EXPECT_EQ(node.find("Nothing"), nullptr);
  // Outside a presenting host the mode is not presented and dismiss does nothing.
  ASSERT_TRUE(captured);
  auto mode = captured->wrappedValue();
  EXPECT_FALSE(mode.isPresented());
  mode.dismiss();
  EXPECT_EQ(AnyView().makeNode(EnvironmentValues()).kind, "EmptyView");
}

// Reads the environment, then evaluates a composite child before using what it read.
class ReadsAroundAChild : public View {
 public:
  explicit ReadsAroundAChild(bool* presented) : presented_(presented) {}
  AnyView body() const override {
    // The reference is held while four nested evaluations run in default environments, where
    // nothing is presented. The test passes in an environment that says true, so reading true
    // afterwards shows that the reference still names the outer one.
    const EnvironmentValues& environment = EnvironmentValues::current();
    std::optional<Binding<PresentationMode>> ignored;
    for (int i = 0; i < 4; ++i) AnyView(Screen(&ignored)).makeNode(EnvironmentValues());
    *presented_ = environment.presentationMode.wrappedValue().isPresented();
    return EmptyView();
  }

 private:
  bool* presented_;
};

TEST(SwiftUIViewTest, TheCurrentEnvironmentOutlivesNestedEvaluations) {
  EnvironmentValues presented;
  presented.presentationMode =
      Binding<PresentationMode>::constant(PresentationMode([] { return true; }, [] {}));
  bool seen = false;
  ReadsAroundAChild(&seen).makeNode(presented);
  EXPECT_TRUE(seen);
}

TEST(SwiftUIViewTest, PresentationModeDismissesThePresentedHostingController) {
  UIApplication::sharedApplication()->reset();
  auto root = UIViewController::make();
  auto window = UIWindow::make();
  window->setRootViewController(root);
  window->makeKeyAndVisible();

  std::optional<Binding<PresentationMode>> captured;
  auto hosting = UIHostingController::make(Screen(&captured));
  EXPECT_NE(hosting->rootView().as<Screen>(), nullptr);
  root->presentViewController(hosting, true);
  RunLoop::main().runUntilIdle();
  // Evaluating runs Screen's body in the host's environment, which leaves in captured a binding
  // tied to this controller.
  EXPECT_EQ(hosting->evaluateRootView().kind, "TestStack");
  ASSERT_TRUE(captured);
  auto mode = captured->wrappedValue();
  EXPECT_TRUE(mode.isPresented());

  mode.dismiss();
  captured->setWrappedValue(mode);  // writing back, as the framework's callers do, is harmless
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_FALSE(captured->wrappedValue().isPresented());

  // The mode refers to its controller weakly.
  std::weak_ptr<UIHostingController> weak = hosting;
  // After the dismissal this local is the last strong reference. The captured binding and the mode
  // are both still alive, so a strong reference in either would keep the controller from expiring.
  hosting.reset();
  EXPECT_TRUE(weak.expired());
  captured->wrappedValue().dismiss();
  UIApplication::sharedApplication()->reset();
}

}  // namespace
}  // namespace platform::swiftui
