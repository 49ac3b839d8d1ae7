#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSBundle.hpp"
#include "platform/foundation/NSCoder.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIViewController.hpp"

namespace corvane {

// A container that shows one content controller above an optional banner along the bottom edge.
//
// The content controller is given at creation (make) and becomes a child when the view loads; its
// view fills the container minus the banner's height. Assigning `bottomView` replaces the banner:
// the old one leaves the screen, the new one's height is read from its bounds at that moment (size
// it first), and the split between content and banner animates over 0.3 seconds, the banner
// sliding up from just below the bottom edge (its origin is the container's to set). Assigning none
// takes the banner away and gives its height back to the content. A container made without
// content (from a nib name or an archive) shows an empty view and answers the default status bar
// and home indicator preferences. Status bar style and visibility and home indicator auto-hiding
// follow the content controller. Main thread only.
class ZyBottomBannerViewController : public platform::UIViewController {
 public:
  // The container for `content`.
  static std::shared_ptr<ZyBottomBannerViewController> make(
      const std::shared_ptr<platform::UIViewController>& content);
  // The base initialisers: no content.
  static std::shared_ptr<ZyBottomBannerViewController> makeWithNibName(
      const std::optional<std::string>& nibName, const std::shared_ptr<platform::NSBundle>& bundle);
  static std::shared_ptr<ZyBottomBannerViewController> makeWithCoder(platform::NSCoder& coder);

  ZyBottomBannerViewController() = default;

  const std::shared_ptr<platform::UIView>& bottomView() const { return bottomView_; }
  // Replaces the banner (null: no banner), animating the new layout over 0.3 seconds.
  void setBottomView(const std::shared_ptr<platform::UIView>& view);

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  platform::UIStatusBarStyle preferredStatusBarStyle() const override;
  bool prefersStatusBarHidden() const override;
  bool prefersHomeIndicatorAutoHidden() const override;

 private:
  std::shared_ptr<platform::UIViewController> contentController_;
  double bottomViewHeight_ = 0;
  // The initial empty banner is never put on screen; only assigned ones are.
  std::shared_ptr<platform::UIView> bottomView_ = platform::UIView::make();
};

}  // namespace corvane
