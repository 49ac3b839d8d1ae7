#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSObject.hpp"
#include "platform/foundation/Selector.hpp"

namespace platform {

class UIImage;

// The platform's ready-made bar buttons (raw values as the platform's).
enum class UIBarButtonSystemItem : int {
  Done = 0,
  Cancel = 1,
  Edit = 2,
  Save = 3,
  Add = 4,
  FlexibleSpace = 5,
  FixedSpace = 6,
  Compose = 7,
  Reply = 8,
  Action = 9,
  Organize = 10,
  Bookmarks = 11,
  Search = 12,
  Refresh = 13,
  Stop = 14,
  Camera = 15,
  Trash = 16,
  Play = 17,
  Pause = 18,
  Rewind = 19,
  FastForward = 20,
  Undo = 21,
  Redo = 22,
  Close = 24,
};

enum class UIBarButtonItemStyle : int { Plain = 0, Done = 2 };

// A button of a navigation bar or toolbar that sends its action to its target when tapped.
//
// Target-action: the target is held weakly; the action is a Selector (a member or free function
// bound to the target's class). Tapping (sendAction, which the stand-in's bars and tests call)
// performs the action on the target while the item is enabled and the target alive. Main thread
// only.
class UIBarButtonItem : public NSObject {
 public:
  // The platform's initWithBarButtonSystemItem:target:action:.
  static std::shared_ptr<UIBarButtonItem> make(UIBarButtonSystemItem systemItem,
                                               const std::shared_ptr<NSObject>& target,
                                               Selector action);
  // The platform's initWithTitle:style:target:action:.
  static std::shared_ptr<UIBarButtonItem> make(std::string title, UIBarButtonItemStyle style,
                                               const std::shared_ptr<NSObject>& target,
                                               Selector action);

  // The platform's initWithImage:style:target:action:: a button showing `image` (template images,
  // symbol images among them, in the bar's tint colour; others in their own colours).
  static std::shared_ptr<UIBarButtonItem> make(const std::shared_ptr<UIImage>& image,
                                               UIBarButtonItemStyle style,
                                               const std::shared_ptr<NSObject>& target,
                                               Selector action);

  // The system kind, absent for a titled item.
  std::optional<UIBarButtonSystemItem> systemItem() const { return systemItem_; }
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  // The image shown instead of the title (null: none).
  const std::shared_ptr<UIImage>& image() const { return image_; }
  void setImage(const std::shared_ptr<UIImage>& image) { image_ = image; }
  UIBarButtonItemStyle style() const { return style_; }
  std::shared_ptr<NSObject> target() const { return target_.lock(); }
  void setTarget(const std::shared_ptr<NSObject>& target) { target_ = target; }
  const Selector& action() const { return action_; }
  void setAction(Selector action) { action_ = std::move(action); }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }

  // Taps the item: performs the action on the target with the item as sender. False when the
  // item is disabled, has no action, its target is gone or does not respond.
  bool sendAction();

 private:
  UIBarButtonItem() = default;

  std::optional<UIBarButtonSystemItem> systemItem_;
  std::string title_;
  std::shared_ptr<UIImage> image_;
  UIBarButtonItemStyle style_ = UIBarButtonItemStyle::Plain;
  std::weak_ptr<NSObject> target_;
  Selector action_;
  bool enabled_ = true;
};

}  // namespace platform
