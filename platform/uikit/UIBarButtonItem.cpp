/*
 * Builds bar items and delivers their taps. Each factory creates a default item and fills in its
 * fields, and sendAction later reads the enabled flag, the action and the weak target to decide
 * whether anything is performed.
 */
#include "platform/uikit/UIBarButtonItem.hpp"

#include "platform/uikit/UIImage.hpp"

namespace platform {

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::make(UIBarButtonSystemItem systemItem,
                                                       const std::shared_ptr<NSObject>& target,
                                                       Selector action) {
  // The constructor is private, so make_shared cannot reach it. The item must be owned by a
  // shared_ptr because sendAction calls shared_from_this.
  std::shared_ptr<UIBarButtonItem> item(new UIBarButtonItem());
  item->systemItem_ = systemItem;
  item->style_ = systemItem == UIBarButtonSystemItem::Done ? UIBarButtonItemStyle::Done
                                                           : UIBarButtonItemStyle::Plain;
  item->target_ = target;
  item->action_ = std::move(action);
  return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::make(std::string title,
                                                       UIBarButtonItemStyle style,
                                                       const std::shared_ptr<NSObject>& target,
                                                       Selector action) {
  std::shared_ptr<UIBarButtonItem> item(new UIBarButtonItem());
  item->title_ = std::move(title);
  item->style_ = style;
  item->target_ = target;
  item->action_ = std::move(action);
  return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::make(const std::shared_ptr<UIImage>& image,
                                                       UIBarButtonItemStyle style,
                                                       const std::shared_ptr<NSObject>& target,
                                                       Selector action) {
  // The explicit std::string selects the title overload, so this does not call itself.
  auto item = make(std::string(), style, target, std::move(action));
  item->image_ = image;
  return item;
}

bool UIBarButtonItem::sendAction() {
  if (!enabled_ || !action_) return false;
  // Locking keeps the target alive until perform returns, even if the action drops its last other
  // owner.
  auto target = target_.lock();
  if (!target) return false;
  auto keep = shared_from_this();
  return action_.perform(*target, keep);
}

}  // namespace platform
