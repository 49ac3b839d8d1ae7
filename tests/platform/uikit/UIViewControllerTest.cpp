/*
 * Checks how view controllers load their views, appear, present, dismiss, nest and react to user
 * gestures, mainly by the exact order of their callbacks. Recorder controllers append to one log
 * owned by the fixture; a test shows a root in a window, triggers a transition and compares the
 * log with the expected sequence. Transitions that are not animated finish inside the call, while
 * animated ones send their "will" callbacks at once and the rest when the main run loop is
 * drained. Further tests start a transition from inside another's callback, or watch weak pointers
 * to prove that no ownership cycle keeps controllers alive.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/RunLoop.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIBarButtonItem.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "platform/uikit/UIPresentationController.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace platform {
namespace {

using Log = std::vector<std::string>;

// Records its callbacks as "<name>.<callback>".
class Recorder : public UIViewController {
 public:
  // The log is kept by reference, so it must outlive the recorder. The fixture's member does: it
  // is destroyed only after the test body's locals are gone and TearDown has drained the run loop.
  Recorder(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
  static std::shared_ptr<Recorder> make(std::string name, Log& log) {
    return create<Recorder>(std::move(name), log);
  }
  // Records first, then lets the base class supply the view. The other overrides only record, so
  // the log shows the order of the calls and nothing else.
  void loadView() override {
    log_.push_back(name_ + ".loadView");
    UIViewController::loadView();
  }
  void viewDidLoad() override { log_.push_back(name_ + ".viewDidLoad"); }
  void viewWillAppear(bool) override { log_.push_back(name_ + ".willAppear"); }
  void viewDidAppear(bool) override { log_.push_back(name_ + ".didAppear"); }
  void viewWillDisappear(bool) override { log_.push_back(name_ + ".willDisappear"); }
  void viewDidDisappear(bool) override { log_.push_back(name_ + ".didDisappear"); }
  // Not a lifecycle callback: it is the action that the bar button test sends through a selector.
  void close() { log_.push_back(name_ + ".close"); }

 private:
  std::string name_;
  Log& log_;
};

class UIViewControllerTest : public ::testing::Test {
 protected:
  // The application object is shared by the whole process, so it is reset on both sides of a test
  // to keep windows of one test from reaching the next.
  void SetUp() override { UIApplication::sharedApplication()->reset(); }
  void TearDown() override {
    // Finishes leftover transitions before the reset. The locals of the test body are already
    // destroyed here, so a test whose completion captures a local by reference must drain the loop
    // itself before it ends.
    RunLoop::main().runUntilIdle();
    UIApplication::sharedApplication()->reset();
  }

  // A visible window whose root is `root`; the log is cleared afterwards.
  std::shared_ptr<UIWindow> show(const std::shared_ptr<UIViewController>& root) {
    auto window = UIWindow::make();
    // The root is set before the window is shown, so its load and appear callbacks all fall into
    // the part of the log that is cleared. What a test reads later starts with its own first
    // action.
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    log.clear();
    return window;
  }

  Log log;
};

// The two queries come before view() on purpose: they must answer without loading anything.
// Comparing the log after two view() calls then proves that the second one reused the loaded view.
TEST_F(UIViewControllerTest, ViewLoadsOnceOnFirstUse) {
  auto a = Recorder::make("A", log);
  EXPECT_FALSE(a->isViewLoaded());
  EXPECT_EQ(a->viewIfLoaded(), nullptr);
  auto view = a->view();
  EXPECT_EQ(a->view(), view);
  EXPECT_EQ(log, (Log{"A.loadView", "A.viewDidLoad"}));
  // The view links back to its controller, which is also its next responder, so events the view
  // leaves unhandled can travel on to the controller.
  EXPECT_EQ(view->owningViewController(), a);
  EXPECT_EQ(view->nextResponder(), a);
}

// The log is not cleared between steps, so the final comparison also fixes the order across the
// swap: A has fully disappeared before B even loads its view.
TEST_F(UIViewControllerTest, WindowShowsItsRootAndSwapsIt) {
  auto a = Recorder::make("A", log), b = Recorder::make("B", log);
  auto window = UIWindow::make();
  window->setRootViewController(a);
  EXPECT_EQ(log, (Log{"A.loadView", "A.viewDidLoad"}));  // hidden: no appearance yet
  window->makeKeyAndVisible();
  window->setRootViewController(b);
  EXPECT_EQ(log,
            (Log{"A.loadView", "A.viewDidLoad", "A.willAppear", "A.didAppear", "A.willDisappear",
                 "A.didDisappear", "B.loadView", "B.viewDidLoad", "B.willAppear", "B.didAppear"}));
  // The replaced controller keeps its loaded view, now detached, while the new root's view is
  // resized to fill the window.
  EXPECT_EQ(a->view()->superview(), nullptr);
  EXPECT_EQ(b->view()->superview(), window);
  EXPECT_EQ(b->view()->frame(), window->bounds());
}

TEST_F(UIViewControllerTest, AnimatedPresentationFinishesOnTheMainQueue) {
  auto a = Recorder::make("A", log), b = Recorder::make("B", log);
  auto window = show(a);
  bool completed = false;
  // With the default style the presenter is not covered for good, so the log checked below holds
  // no entry for A. Only B loads and gets its "will" callback before the call returns.
  a->presentViewController(b, true, [&] { completed = true; });
  // Linked at once, "will" sent, "did" and the completion pending.
  EXPECT_EQ(a->presentedViewController(), b);
  EXPECT_EQ(b->presentingViewController(), a);
  EXPECT_TRUE(b->isBeingPresented());
  EXPECT_EQ(log, (Log{"B.loadView", "B.viewDidLoad", "B.willAppear"}));
  EXPECT_FALSE(completed);
  // Draining the loop ends the animation, which sends B.didAppear, clears the isBeingPresented
  // state and runs the completion. The completion captures a local, so this must happen inside the
  // test.
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(completed);
  EXPECT_FALSE(b->isBeingPresented());
  EXPECT_EQ(log.back(), "B.didAppear");
  EXPECT_EQ(b->view()->superview(), window);  // a sheet over the presenter, which stays
  EXPECT_TRUE(a->isAppeared());
}

TEST_F(UIViewControllerTest, FullScreenPresentationMakesThePresenterDisappearAndReappear) {
  auto a = Recorder::make("A", log), b = Recorder::make("B", log);
  auto window = show(a);
  // Full screen is what makes the presenter take part: unlike the default style, it sends A its
  // disappear callbacks too.
  b->setModalPresentationStyle(UIModalPresentationStyle::FullScreen);
  a->presentViewController(b, false);
  // Both "will" callbacks go out before either "did", and in each pair the presented controller is
  // told first. The dismissal below keeps the same pattern, with B leaving and A coming back.
  EXPECT_EQ(log, (Log{"B.loadView", "B.viewDidLoad", "B.willAppear", "A.willDisappear",
                      "B.didAppear", "A.didDisappear"}));
  log.clear();
  bool completed = false;
  // B presents nothing itself, so the request dismisses B through its presenter. Without animation
  // the completion has already run when the call returns, and no run loop turn is needed.
  b->dismissViewControllerAnimated(false, [&] { completed = true; });
  EXPECT_TRUE(completed);
  EXPECT_EQ(log, (Log{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
  EXPECT_EQ(a->presentedViewController(), nullptr);
  EXPECT_EQ(b->presentingViewController(), nullptr);
  EXPECT_EQ(b->view()->superview(), nullptr);
}

TEST_F(UIViewControllerTest, DismissingFromTheBottomOfAChainDismissesEverythingAbove) {
  auto a = Recorder::make("A", log), b = Recorder::make("B", log), c = Recorder::make("C", log);
  auto window = show(a);
  // Builds the chain A, B, C with A at the bottom. Both presentations are immediate, so the chain
  // is complete before the dismissal starts.
  a->presentViewController(b, false);
  b->presentViewController(c, false);
  EXPECT_EQ(a->presentedViewController()->presentedViewController(), c);
  log.clear();

  bool completed = false;
  a->dismissViewControllerAnimated(true, [&] { completed = true; });
  // The top of the chain is told first, so C comes before B. A is absent because sheets never made
  // it disappear.
  EXPECT_EQ(log, (Log{"C.willDisappear", "B.willDisappear"}));
  EXPECT_TRUE(b->isBeingDismissed());
  EXPECT_EQ(a->presentedViewController(), b);  // still there while the animation runs
  // A dismissal of the same chain is already running. The second request neither repeats the
  // "will" callbacks nor runs its completion, which would otherwise show up as an extra log entry
  // after the drain.
  a->dismissViewControllerAnimated(true, [&] { log.push_back("second completion"); });
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(completed);
  EXPECT_EQ(log, (Log{"C.willDisappear", "B.willDisappear", "C.didDisappear", "B.didDisappear"}));
  EXPECT_EQ(a->presentedViewController(), nullptr);
  EXPECT_EQ(c->presentingViewController(), nullptr);
  EXPECT_EQ(window->subviews().size(), 1u);  // only the root's view remains

  // Nothing left to dismiss: nothing happens and the completion does not run.
  a->dismissViewControllerAnimated(false, [&] { log.push_back("nothing"); });
  EXPECT_EQ(log.back(), "B.didDisappear");
}

TEST_F(UIViewControllerTest, RefusedPresentationsChangeNothing) {
  auto a = Recorder::make("A", log), b = Recorder::make("B", log), c = Recorder::make("C", log);
  auto window = show(a);
  // Counts completions of refused calls only. The one presentation that succeeds passes no
  // completion, so any value above zero means that a refused call reported success.
  int completions = 0;
  // A null controller and the presenter itself are refused silently. Neither call may leave a link
  // behind, or the valid presentation of b that follows would be refused as well.
  a->presentViewController(nullptr, false, [&] { ++completions; });
  a->presentViewController(a, false, [&] { ++completions; });
  a->presentViewController(b, false);
  a->presentViewController(c, false, [&] { ++completions; });  // already presenting b
  c->presentViewController(b, false, [&] { ++completions; });  // b is already presented
  b->presentViewController(a, false, [&] { ++completions; });  // a presents b: would be a cycle
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(a->presentedViewController(), b);
  EXPECT_EQ(b->presentedViewController(), nullptr);
  EXPECT_EQ(c->presentingViewController(), nullptr);
}

// Runs a hook from viewWillAppear or viewWillDisappear, as a host's callback might.
class Hooked : public Recorder {
 public:
  using Recorder::Recorder;
  // Hides the inherited make, which would build a plain Recorder without hooks.
  static std::shared_ptr<Hooked> make(std::string name, Log& log) {
    return create<Hooked>(std::move(name), log);
  }
  void viewWillAppear(bool animated) override {
    Recorder::viewWillAppear(animated);
    // The callback is logged before the hook runs, so entries caused by the hook come after it.
    // Exchanging the hook for null first makes it run once, even if the hook leads back into this
    // callback, and keeps the running function in a temporary that no new assignment can destroy.
    if (onWillAppear) std::exchange(onWillAppear, nullptr)();
  }
  void viewWillDisappear(bool animated) override {
    Recorder::viewWillDisappear(animated);
    if (onWillDisappear) std::exchange(onWillDisappear, nullptr)();
  }
  // The hooks assigned by the tests capture locals by reference, so they must fire, or be dropped,
  // while those locals still exist.
  std::function<void()> onWillAppear, onWillDisappear;
};

TEST_F(UIViewControllerTest, DismissingDuringAPresentationLeavesThePresenterShowing) {
  // The cases vary who asks and when: from viewWillAppear the dismissal starts while the
  // presenting call is still on the stack, otherwise after it has returned. The text in `what`
  // names the failing case in the output.
  struct Case {
    const char* what;
    bool presentAnimated, dismissAnimated, fromWillAppear;
  };
  for (const Case& c : {Case{"from viewWillAppear", false, false, true},
                        Case{"from viewWillAppear, animated", true, true, true},
                        Case{"right after an animated presentation", true, false, false},
                        Case{"both animated", true, true, false}}) {
    auto a = Recorder::make("A", log);
    auto b = Hooked::make("B", log);
    auto window = show(a);
    // Full screen makes A disappear during the presentation, so a late "did" step that ran after
    // the dismissal would leave A hidden. With a sheet this mistake would not show.
    b->setModalPresentationStyle(UIModalPresentationStyle::FullScreen);
    auto dismiss = [&] { b->dismissViewControllerAnimated(c.dismissAnimated); };
    if (c.fromWillAppear) b->onWillAppear = dismiss;
    a->presentViewController(b, c.presentAnimated);
    if (!c.fromWillAppear) dismiss();
    // Drained inside the loop body, because `dismiss` refers to this round's b and c. Only then
    // are both transitions settled and the final state worth checking.
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(a->isAppeared()) << c.what;
    EXPECT_FALSE(b->isAppeared()) << c.what;
    EXPECT_EQ(a->presentedViewController(), nullptr) << c.what;
    EXPECT_FALSE(b->isBeingPresented() || b->isBeingDismissed()) << c.what;
    // Comparing the whole list catches both a leftover view of B and a missing view of A.
    EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<UIView>>{a->view()})) << c.what;
  }
}

TEST_F(UIViewControllerTest, ADismissalAskedForFromItsOwnCallbacksIsNotStartedTwice) {
  auto a = Recorder::make("A", log), b = Recorder::make("B", log);
  auto c = Hooked::make("C", log);  // the top of the chain, told first
  auto window = show(a);
  a->presentViewController(b, false);
  b->presentViewController(c, false);
  int completions = 0;
  // A re-entrant request: the outer call tells C, whose hook asks A to dismiss the same chain
  // again before the outer call has gone any further. Both completions raise the same counter, so
  // a total of 1 shows that just one dismissal ran.
  c->onWillDisappear = [&] { a->dismissViewControllerAnimated(true, [&] { ++completions; }); };
  a->dismissViewControllerAnimated(true, [&] { ++completions; });
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(a->presentedViewController(), nullptr);
}

TEST_F(UIViewControllerTest, AGonePresenterTakesItsPresentedViewsOutOfTheWindow) {
  // Starts from a plain root that is replaced at once, so that inside the block below the window
  // becomes the lasting owner of a.
  auto window = show(UIViewController::make());
  std::weak_ptr<UIViewController> presented;
  {
    auto a = UIViewController::make(), b = UIViewController::make(), c = UIViewController::make();
    window->setRootViewController(a);
    a->presentViewController(b, false);
    b->presentViewController(c, false);
    // Only a weak pointer leaves the block. Afterwards b is reachable solely through the chain
    // window, a, b, c, so its expiry shows that the whole chain was let go.
    presented = b;
    // Three views: the root's and those of the two sheets above it, since a sheet leaves the view
    // beneath it in place.
    EXPECT_EQ(window->subviews().size(), 3u);
  }
  auto next = UIViewController::make();
  // The window owns its subviews, so releasing the controllers is not enough: the views of b and c
  // must also be taken out, or they would stay on screen with no controller.
  window->setRootViewController(next);  // the old root and its presentations go away
  EXPECT_TRUE(presented.expired());
  EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<UIView>>{next->view()}));
}

TEST_F(UIViewControllerTest, AControllerCannotAdoptOneThatPresentsIt) {
  std::weak_ptr<UIViewController> weakA;
  {
    auto a = UIViewController::make(), b = UIViewController::make();
    auto nav = UINavigationController::make(UIViewController::make());
    // If one of the refused calls below made a loop of owning pointers, a would survive the end of
    // the block and this weak pointer would not expire.
    weakA = a;
    a->presentViewController(nav, false);
    nav->pushViewController(a, false);  // a owns nav: pushing it would make nav own a
    // The same rule holds when the stack is replaced as a whole: a must not get in through the
    // list, and the stack keeps its single controller.
    nav->setViewControllers({nav->topViewController(), a}, false);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_NE(nav->topViewController(), a);
    // The top controller is a child of nav, so nav does the presenting. The ownership path is then
    // a, nav, b, and adopting a under b would close it into a loop.
    nav->topViewController()->presentViewController(b, false);
    b->addChildViewController(a);  // a presents b, through nav
    EXPECT_EQ(a->parentViewController(), nullptr);
    EXPECT_TRUE(b->childViewControllers().empty());
  }
  EXPECT_TRUE(weakA.expired());
}

TEST_F(UIViewControllerTest, ARootChosenWhileTheOldRootDisappearsWins) {
  auto old = Hooked::make("Old", log);
  auto asked = Recorder::make("Asked", log), chosen = Recorder::make("Chosen", log);
  auto window = show(old);
  // The nested call installs `chosen` while the outer call, which was asked for `asked`, is still
  // telling the old root to disappear. When the outer call resumes, it must see that it has been
  // overtaken and leave the newer root alone.
  old->onWillDisappear = [&] { window->setRootViewController(chosen); };
  window->setRootViewController(asked);
  EXPECT_EQ(window->rootViewController(), chosen);
  EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<UIView>>{chosen->view()}));
  EXPECT_TRUE(chosen->isAppeared());
  // The overtaken root gets no appearance at all, not even a brief one that is undone.
  EXPECT_FALSE(asked->isAppeared());
  EXPECT_FALSE(old->isAppeared());
}

TEST_F(UIViewControllerTest, ChildPresentationsAreMadeByTheOutermostParent) {
  auto first = Recorder::make("First", log), second = Recorder::make("Second", log);
  auto nav = UINavigationController::make(first);
  auto window = show(nav);
  // The push gives `second` its parent. Without one it would be its own outermost controller and
  // would present by itself.
  nav->pushViewController(second, false);
  EXPECT_EQ(second->navigationController(), nav);
  auto modal = Recorder::make("Modal", log);
  second->presentViewController(modal, false);
  // The link is stored on nav, yet `second` reports the modal as well, because the lookup goes
  // through its parents. The modal names nav as its presenter, not the controller that asked.
  EXPECT_EQ(nav->presentedViewController(), modal);
  EXPECT_EQ(second->presentedViewController(), modal);
  EXPECT_EQ(modal->presentingViewController(), nav);
  // The visible controller is the modal while one is presented, and not the top of the stack,
  // which is still `second`.
  EXPECT_EQ(nav->visibleViewController(), modal);
  modal->dismissViewControllerAnimated(false);
  EXPECT_EQ(nav->presentedViewController(), nullptr);
}

TEST_F(UIViewControllerTest, NavigationStackShowsOnlyItsTop) {
  auto a = Recorder::make("A", log), b = Recorder::make("B", log);
  auto nav = UINavigationController::make(a);
  auto window = show(nav);
  nav->pushViewController(b, true);
  EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<UIViewController>>{a, b}));
  // A push tells the outgoing controller first, the reverse of a full-screen presentation. B loads
  // its view only after A has been told it will disappear.
  EXPECT_EQ(log, (Log{"A.willDisappear", "B.loadView", "B.viewDidLoad", "B.willAppear"}));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(log, (Log{"A.willDisappear", "B.loadView", "B.viewDidLoad", "B.willAppear",
                      "A.didDisappear", "B.didAppear"}));
  EXPECT_EQ(b->view()->superview(), nav->view());  // A's leaves once the slide has ended
  nav->pushViewController(b, false);               // already in the stack
  // A navigation controller may not be pushed onto another one. Together with the duplicate push
  // above, two calls are refused and the count stays at 2.
  nav->pushViewController(UINavigationController::make(), false);
  EXPECT_EQ(nav->viewControllers().size(), 2u);

  log.clear();
  // The popped controller is returned and loses its parent. A appears again without loading, since
  // its view was kept while it was covered.
  EXPECT_EQ(nav->popViewControllerAnimated(false), b);
  EXPECT_EQ(log, (Log{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
  EXPECT_EQ(b->parentViewController(), nullptr);
  EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr);  // the root stays
  EXPECT_EQ(nav->topViewController(), a);
}

TEST_F(UIViewControllerTest, AContainerForwardsAppearanceToVisibleChildrenOnly) {
  auto parent = Recorder::make("P", log), shown = Recorder::make("Shown", log),
       hidden = Recorder::make("Hidden", log);
  parent->addChildViewController(shown);
  // Asking for the views loads them here, so the clear below removes those entries and leaves only
  // appearance callbacks to compare.
  parent->view()->addSubview(shown->view());
  parent->addChildViewController(hidden);  // its view is not inside the parent's
  log.clear();
  auto window = UIWindow::make();
  window->setRootViewController(parent);
  window->makeKeyAndVisible();
  // The parent is told before its child in both phases. Nothing from Hidden appears, not even a
  // load, so forwarding must not touch a child's view just to find out whether it is visible.
  EXPECT_EQ(log, (Log{"P.willAppear", "Shown.willAppear", "P.didAppear", "Shown.didAppear"}));
}

// A delegate that implements only the did-dismiss method.
class DismissDelegate : public UIAdaptivePresentationControllerDelegate,
                        public UIAdaptivePresentationControllerDidDismiss {
 public:
  // Each optional delegate method is an interface of its own, so a delegate opts in by inheriting
  // it. Keeping every controller passed in lets the test check both the number of calls and their
  // argument.
  void presentationControllerDidDismiss(
      const std::shared_ptr<UIPresentationController>& pc) override {
    dismissed.push_back(pc);
  }
  std::vector<std::shared_ptr<UIPresentationController>> dismissed;
};

// Vetoes the gesture: the dismissal does not start and dismissByUserGesture returns false.
class RefusingDelegate : public UIAdaptivePresentationControllerDelegate,
                         public UIAdaptivePresentationControllerShouldDismiss {
 public:
  bool presentationControllerShouldDismiss(
      const std::shared_ptr<UIPresentationController>&) override {
    return false;
  }
};

TEST_F(UIViewControllerTest, UserGestureDismissalTellsTheDelegateAfterwards) {
  auto a = Recorder::make("A", log), b = Recorder::make("B", log);
  auto window = show(a);
  auto delegate = std::make_shared<DismissDelegate>();
  auto pc = b->presentationController();  // made before presenting, so the delegate can be set
  pc->setDelegate(delegate);
  a->presentViewController(b, false);
  // Presenting must reuse the object handed out earlier. A new one would lose the delegate set on
  // it.
  EXPECT_EQ(b->presentationController(), pc);
  EXPECT_EQ(pc->presentingViewController(), a);

  auto refusing = std::make_shared<RefusingDelegate>();
  pc->setDelegate(refusing);
  EXPECT_FALSE(pc->dismissByUserGesture());
  EXPECT_EQ(a->presentedViewController(), b);

  pc->setDelegate(delegate);
  // True means that the dismissal has started, not that it is over. The gesture is animated, so
  // the delegate hears of it only after the run loop has been drained.
  EXPECT_TRUE(pc->dismissByUserGesture());
  EXPECT_TRUE(delegate->dismissed.empty());  // only once the dismissal has finished
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(delegate->dismissed.size(), 1u);
  EXPECT_EQ(delegate->dismissed[0], pc);
  EXPECT_EQ(a->presentedViewController(), nullptr);
  EXPECT_FALSE(pc->dismissByUserGesture());  // no longer presented
}

// Dismisses the controller, without animation, from inside the gesture's own "will dismiss"
// notice. When the notice returns, the dismissal the gesture was about to make is already done.
class SelfDismissingDelegate : public UIAdaptivePresentationControllerDelegate,
                               public UIAdaptivePresentationControllerWillDismiss {
 public:
  void presentationControllerWillDismiss(
      const std::shared_ptr<UIPresentationController>& pc) override {
    pc->presentedViewController()->dismissViewControllerAnimated(false);
  }
};

TEST_F(UIViewControllerTest, ADelegateThatDismissesByItselfDoesNotDismissThePresenterToo) {
  auto root = Recorder::make("Root", log), a = Recorder::make("A", log),
       b = Recorder::make("B", log);
  auto window = show(root);
  root->presentViewController(a, false);
  // The chain is Root, A, B. Once the delegate has removed B, A presents nothing, so a further
  // dismissal sent to A would go to its presenter and remove A as well. The last check shows that
  // A stays.
  a->presentViewController(b, false);
  auto delegate = std::make_shared<SelfDismissingDelegate>();
  b->presentationController()->setDelegate(delegate);
  b->presentationController()->dismissByUserGesture();
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(a->presentedViewController(), nullptr);
  EXPECT_EQ(root->presentedViewController(), a);
}

TEST_F(UIViewControllerTest, BarButtonItemSendsItsActionToALiveTarget) {
  auto a = Recorder::make("A", log);
  auto done = UIBarButtonItem::make(UIBarButtonSystemItem::Done, a,
                                    Selector::make("close", &Recorder::close));
  // An action can also be a function bound to a class. It is bound to UIViewController here, and
  // the Recorder target accepts it because it derives from that class.
  auto cancel = UIBarButtonItem::make(
      UIBarButtonSystemItem::Cancel, a,
      Selector::bind<UIViewController>(
          "logTitle", [&](UIViewController& vc) { log.push_back("title:" + vc.title()); }));
  EXPECT_EQ(done->systemItem(), UIBarButtonSystemItem::Done);
  // systemItem() is dereferenced, so it can be empty. The number is checked as well, which means
  // that reordering the enumeration would break this test.
  EXPECT_EQ(static_cast<int>(*cancel->systemItem()), 1);
  EXPECT_EQ(done->action().name(), "close");
  // The title is set after the items are made; the bound function reads it when the action is
  // sent, hence "title:T".
  a->setTitle("T");
  EXPECT_TRUE(done->sendAction());
  EXPECT_TRUE(cancel->sendAction());
  EXPECT_EQ(log, (Log{"A.close", "title:T"}));

  // A target of another class does not respond; a disabled item or a gone target sends nothing.
  auto view = UIView::make();
  auto stranger = UIBarButtonItem::make(UIBarButtonSystemItem::Done, view,
                                        Selector::make("close", &Recorder::close));
  EXPECT_FALSE(stranger->sendAction());
  done->setEnabled(false);
  EXPECT_FALSE(done->sendAction());
  // Enabled again so that the next failure can only come from the missing target.
  done->setEnabled(true);
  // This drops the last owner of the controller, as an item does not keep its target alive. The
  // final size of 2 confirms that none of the failed sends logged anything.
  a.reset();
  EXPECT_FALSE(done->sendAction());
  EXPECT_EQ(log.size(), 2u);
}

}  // namespace
}  // namespace platform
