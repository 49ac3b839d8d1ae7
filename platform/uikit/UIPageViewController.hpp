#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/uikit/UIViewController.hpp"

namespace platform {

class UIPageViewController;
class UIPanGestureRecognizer;

// Which way a page change goes (raw values as the platform's).
enum class UIPageViewControllerNavigationDirection : long { Forward = 0, Reverse = 1 };
enum class UIPageViewControllerTransitionStyle : long { PageCurl = 0, Scroll = 1 };
enum class UIPageViewControllerNavigationOrientation : long { Horizontal = 0, Vertical = 1 };

// Supplies the pages around the one shown; none (null) at either end.
class UIPageViewControllerDataSource {
 public:
  virtual ~UIPageViewControllerDataSource() = default;
  virtual std::shared_ptr<UIViewController> pageViewControllerViewControllerBeforeViewController(
      UIPageViewController& pageViewController,
      const std::shared_ptr<UIViewController>& viewController) = 0;
  virtual std::shared_ptr<UIViewController> pageViewControllerViewControllerAfterViewController(
      UIPageViewController& pageViewController,
      const std::shared_ptr<UIViewController>& viewController) = 0;
};

// The data source's optional presentationCountForPageViewController: and
// presentationIndexForPageViewController:, an interface of its own: a data source that also
// derives from this gets a page indicator (one dot per page, the current one dark) along the
// bottom of a scrolling page view controller.
class UIPageViewControllerDataSourcePresentation {
 public:
  virtual ~UIPageViewControllerDataSourcePresentation() = default;
  virtual long presentationCountForPageViewController(UIPageViewController& pageViewController) = 0;
  virtual long presentationIndexForPageViewController(UIPageViewController& pageViewController) = 0;
};

// What a page view controller tells about the pages the user swipes to (both optional on the
// platform: the defaults do nothing). Held weakly.
class UIPageViewControllerDelegate {
 public:
  virtual ~UIPageViewControllerDelegate() = default;
  // A swipe has brought `pendingViewControllers` into view.
  virtual void pageViewControllerWillTransitionToViewControllers(
      UIPageViewController& /*pageViewController*/,
      const std::vector<std::shared_ptr<UIViewController>>& /*pendingViewControllers*/) {}
  // The swipe's animation has ended; `completed` tells whether the pending page is now shown
  // (false: it snapped back to `previousViewControllers`, still shown).
  virtual void pageViewControllerDidFinishAnimating(
      UIPageViewController& /*pageViewController*/, bool /*finished*/,
      const std::vector<std::shared_ptr<UIViewController>>& /*previousViewControllers*/,
      bool /*completed*/) {}
};

// Shows one page (a child controller) at a time; the data source (held weakly) is asked for the
// neighbours when the user swipes. setViewControllers replaces the page shown: the new page
// becomes a child and its view fills the page view controller's, the old one leaves; the
// completion runs with true at the end of the transition (on the main queue when animated, see
// UITransition). Animated, the pages slide over 0.35 seconds of the platform clock (block
// animations): forward, the new page comes in from the right edge as the old one leaves to the
// left; reverse, the other way; the old page's view leaves the hierarchy when the slide ends. An
// empty list or a null page is refused: nothing changes and the completion does not run.
//
// Swipes (the scroll style, horizontal): a pan over the pages moves them with the finger; the
// page beside the current one comes from the data source the first time the finger goes towards
// it, becomes a child and tells the delegate it is pending (an end without a neighbour does not
// move). On release, a pan past half the width, or a fling faster than kFlingVelocity towards the
// neighbour, slides it in over kSettleDuration seconds of the clock; anything else (a fling that
// fast the other way included) slides the current page back. At the end of that slide the
// delegate hears didFinishAnimating, completed or not; a completed swipe changes the current page
// as setViewControllers does, the appearance callbacks beginning at the release (a pending page
// that snaps back never appears). The page after the current one lies to the right, or to the left
// when the layout direction is right to left; setViewControllers slides the same way. Main thread
// only.
class UIPageViewController : public UIViewController {
 public:
  using Completion = std::function<void(bool finished)>;

  static std::shared_ptr<UIPageViewController> make(
      UIPageViewControllerTransitionStyle style = UIPageViewControllerTransitionStyle::Scroll,
      UIPageViewControllerNavigationOrientation orientation =
          UIPageViewControllerNavigationOrientation::Horizontal);

  explicit UIPageViewController(
      UIPageViewControllerTransitionStyle style = UIPageViewControllerTransitionStyle::Scroll,
      UIPageViewControllerNavigationOrientation orientation =
          UIPageViewControllerNavigationOrientation::Horizontal)
      : style_(style), orientation_(orientation) {}

  UIPageViewControllerTransitionStyle transitionStyle() const { return style_; }
  UIPageViewControllerNavigationOrientation navigationOrientation() const { return orientation_; }
  // How fast a fling (points per second) turns the page whatever the distance.
  static constexpr double kFlingVelocity = 300;
  // Seconds of the slide after a swipe's release.
  static constexpr double kSettleDuration = 0.3;

  std::shared_ptr<UIPageViewControllerDataSource> dataSource() const { return dataSource_.lock(); }
  std::shared_ptr<UIPageViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<UIPageViewControllerDelegate>& delegate) {
    delegate_ = delegate;
  }
  void setDataSource(const std::weak_ptr<UIPageViewControllerDataSource>& dataSource) {
    dataSource_ = dataSource;
  }

  // The pages shown (one for the scroll style).
  const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return pages_; }
  virtual void setViewControllers(const std::vector<std::shared_ptr<UIViewController>>& pages,
                                  UIPageViewControllerNavigationDirection direction, bool animated,
                                  Completion completion = nullptr);

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  // The page indicator (absent from view while the data source gives no presentation count).
  const std::shared_ptr<UIView>& pageIndicator() const { return indicator_; }
  // The pan that swipes between pages (on the view, for the scroll style; null otherwise).
  const std::shared_ptr<UIPanGestureRecognizer>& panGestureRecognizer() const { return pan_; }

 private:
  // Starts the slide from the old page's view to the new one's.
  void slide(const std::shared_ptr<UIView>& from, const std::shared_ptr<UIView>& to,
             UIPageViewControllerNavigationDirection direction);
  void refreshIndicator();
  // +1 when the page after the current one lies to the right, -1 right to left.
  double forwardSide() const;
  // --- swipes ---
  void handlePan(const std::shared_ptr<NSObject>& sender);
  // Moves the pages `dx` points from their places (towards a side without a page: not at all).
  void followFinger(double dx);
  // The page on `side` (+1 right, -1 left) of the current one, asked once per swipe.
  std::shared_ptr<UIViewController> pageOnSide(int side);
  void release(double dx, double velocity, bool cancelled);
  // Ends a swipe at once (a page set meanwhile): pending pages go, the current one goes back.
  void abandonSwipe();
  // Runs the end of the slide after a release, if it has not run.
  void finishSettle();
  void removePendingPage(const std::shared_ptr<UIViewController>& page);

  // The pages beside the current one during a swipe, by side; `asked` once asked.
  struct Neighbour {
    bool asked = false;
    std::shared_ptr<UIViewController> page;
  };

  UIPageViewControllerTransitionStyle style_;
  UIPageViewControllerNavigationOrientation orientation_;
  std::weak_ptr<UIPageViewControllerDataSource> dataSource_;
  std::weak_ptr<UIPageViewControllerDelegate> delegate_;
  std::shared_ptr<UIPanGestureRecognizer> pan_;
  bool swiping_ = false;
  Neighbour left_, right_;
  // The end of the slide after a release, run when the slide stops (or sooner, when a page is
  // set meanwhile); its generation tells a stale slide's completion apart.
  std::function<void()> settle_;
  int settleGeneration_ = 0;
  std::vector<std::shared_ptr<UIViewController>> pages_;
  std::shared_ptr<UIView> indicator_;
};

}  // namespace platform
