#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/uikit/UIViewController.hpp"

namespace platform {

class UIPageViewController;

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

// Shows one page (a child controller) at a time; the data source (held weakly) is asked for the
// neighbours when the user swipes. setViewControllers replaces the page shown: the new page
// becomes a child and its view fills the page view controller's, the old one leaves; the
// completion runs with true at the end of the transition (on the main queue when animated, see
// UITransition). Animated, the pages slide over 0.35 seconds of the platform clock (block
// animations): forward, the new page comes in from the right edge as the old one leaves to the
// left; reverse, the other way; the old page's view leaves the hierarchy when the slide ends. An
// empty list or a null page is refused: nothing changes and the completion does not run. Main
// thread only.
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
  std::shared_ptr<UIPageViewControllerDataSource> dataSource() const { return dataSource_.lock(); }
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

 private:
  // Starts the slide from the old page's view to the new one's.
  void slide(const std::shared_ptr<UIView>& from, const std::shared_ptr<UIView>& to,
             UIPageViewControllerNavigationDirection direction);
  void refreshIndicator();

  UIPageViewControllerTransitionStyle style_;
  UIPageViewControllerNavigationOrientation orientation_;
  std::weak_ptr<UIPageViewControllerDataSource> dataSource_;
  std::vector<std::shared_ptr<UIViewController>> pages_;
  std::shared_ptr<UIView> indicator_;
};

}  // namespace platform
