/*
 * Hosts one gallery entry in a window of its own and turns it into pictures. The constructor sets
 * up the window, the entry then adds its controller, kept objects and leave actions, and each
 * draw() renders the current layer tree. Kept objects are released only after the destructor body,
 * so leave actions can still use them.
 */
#include "Corvane/gallery/GalleryStage.hpp"

#include "platform/quartz/CALayer.hpp"
#include "platform/quartz/CGContext.hpp"
#include "platform/uikit/UIColor.hpp"
#include "platform/uikit/UIGraphicsImageRenderer.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"

namespace corvane::gallery {

using namespace platform;

GalleryStage::GalleryStage(const std::shared_ptr<UIWindowScene>& scene, const GalleryDevice& device,
                           bool rightToLeft, LogSink log)
    : device_(device), rightToLeft_(rightToLeft), log_(std::move(log)) {
  window_ = UIWindow::make(CGRect{0, 0, device.width, device.height});
  window_->setWindowScene(scene);
  // UIKit views take the direction from the window; SwiftUI screens from their environment
  // (the entry's factory sets it, see isRightToLeft()).
  if (rightToLeft)
    window_->setSemanticContentAttribute(UISemanticContentAttribute::ForceRightToLeft);
  window_->makeKeyAndVisible();
}

GalleryStage::~GalleryStage() {
  // Runs in registration order with the root controller still in place. An action must not call
  // onLeave(), as growing the vector would invalidate this loop.
  for (auto& action : leaveActions_) action();
  // The root's view leaves the window with the appearance callbacks a hidden window sends.
  window_->setHidden(true);
  window_->setRootViewController(nullptr);
  window_->setWindowScene(nullptr);
}

void GalleryStage::setRootViewController(const std::shared_ptr<UIViewController>& controller) {
  window_->setRootViewController(controller);
}

void GalleryStage::keep(std::shared_ptr<void> object) { kept_.push_back(std::move(object)); }

void GalleryStage::onLeave(std::function<void()> action) {
  // Empty functions are dropped here because calling one in the destructor would throw and end the
  // process.
  if (action) leaveActions_.push_back(std::move(action));
}

void GalleryStage::log(const std::string& line) const {
  if (log_) log_(line);
}

std::shared_ptr<UIImage> GalleryStage::draw() const {
  window_->layoutIfNeeded();
  auto format = UIGraphicsImageRendererFormat::defaultFormat();
  // Bounds are in points, so 390 x 844 at scale 3 gives 1170 x 2532 pixels.
  format->setScale(device_.scale);
  format->setOpaque(true);
  auto renderer = UIGraphicsImageRenderer::make(window_->bounds().size, format);
  return renderer->imageWithActions([this](UIGraphicsImageRendererContext& context) {
    context.CGContext().setFillColor(UIColor::whiteColor().CGColor());
    context.CGContext().fillRect(window_->bounds());
    window_->layer()->renderInContext(context.CGContext());
  });
}

}  // namespace corvane::gallery
