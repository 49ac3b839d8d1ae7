/*
 * Splits a container between a content controller and a banner at the bottom. setBottomView()
 * stores the banner and its height, then forces a layout pass inside an animation;
 * viewWillLayoutSubviews() turns that stored height into the two frames. The content is only
 * stored at creation and adopted when the view loads.
 */
#include "Corvane/controllers/ZyBottomBannerViewController.hpp"

namespace corvane {

using platform::CGRect;

std::shared_ptr<ZyBottomBannerViewController> ZyBottomBannerViewController::make(
    const std::shared_ptr<platform::UIViewController>& content) {
  auto container = create<ZyBottomBannerViewController>();
  container->contentController_ = content;
  return container;
}

std::shared_ptr<ZyBottomBannerViewController> ZyBottomBannerViewController::makeWithNibName(
    const std::optional<std::string>&, const std::shared_ptr<platform::NSBundle>&) {
  return create<ZyBottomBannerViewController>();
}

std::shared_ptr<ZyBottomBannerViewController> ZyBottomBannerViewController::makeWithCoder(
    platform::NSCoder&) {
  return create<ZyBottomBannerViewController>();
}

void ZyBottomBannerViewController::setBottomView(const std::shared_ptr<platform::UIView>& view) {
  if (bottomView_) bottomView_->removeFromSuperview();
  bottomView_ = view;
  // The first access loads the view and so runs viewDidLoad(), which puts the content in before
  // the banner is added above it.
  auto container = this->view();
  // The new banner starts just below the container's bottom edge, so that it slides up as the
  // content makes room instead of flying in from wherever the host made it.
  if (view) {
    CGRect b = container->bounds();
    view->setFrame(
        {0, platform::CGRectGetMaxY(b), platform::CGRectGetMaxX(b), view->bounds().size.height});
  }
  // The block captures locals by reference, so it must run before this call returns.
  platform::UIView::animateWithDuration(0.3, [&] {
    // No banner gives its height back to the content.
    bottomViewHeight_ = view ? view->bounds().size.height : 0;
    if (view) container->addSubview(view);
    // Forcing the pass here makes the frame changes part of the animation; left to a later pass,
    // they would jump.
    container->setNeedsLayout();
    container->layoutIfNeeded();
  });
}

void ZyBottomBannerViewController::viewDidLoad() {
  platform::UIViewController::viewDidLoad();
  if (!contentController_) return;
  // The content gets no frame here; the layout pass requested at the end supplies it.
  addChildViewController(contentController_);
  contentController_->didMoveToParentViewController(sharedAs<UIViewController>());
  view()->addSubview(contentController_->view());
  view()->setNeedsLayout();
}

// With bounds of 390 x 844 and a banner 60 high, the content gets height 784 and the banner starts
// at y 784. The height is the one stored at assignment, so a banner resized later is set back to
// it until it is assigned again.
void ZyBottomBannerViewController::viewWillLayoutSubviews() {
  platform::UIViewController::viewWillLayoutSubviews();
  CGRect b = view()->bounds();
  double hb = bottomViewHeight_;
  if (contentController_) {
    contentController_->view()->setFrame(
        {b.origin.x, b.origin.y, b.size.width, b.size.height - hb});
  }
  if (bottomView_) {
    bottomView_->setFrame({0, platform::CGRectGetMaxY(b) - hb, platform::CGRectGetMaxX(b), hb});
  }
}

// This and the two overrides below ask the content at each call and cache nothing.
platform::UIStatusBarStyle ZyBottomBannerViewController::preferredStatusBarStyle() const {
  return contentController_ ? contentController_->preferredStatusBarStyle()
                            : UIViewController::preferredStatusBarStyle();
}

bool ZyBottomBannerViewController::prefersStatusBarHidden() const {
  return contentController_ ? contentController_->prefersStatusBarHidden()
                            : UIViewController::prefersStatusBarHidden();
}

bool ZyBottomBannerViewController::prefersHomeIndicatorAutoHidden() const {
  return contentController_ ? contentController_->prefersHomeIndicatorAutoHidden()
                            : UIViewController::prefersHomeIndicatorAutoHidden();
}

}  // namespace corvane
