#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/UIAction.hpp"
#include "platform/uikit/UIControl.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIMenu.hpp"

namespace platform {

// Kinds of button (raw values as the platform's).
enum class UIButtonType : int {
  Custom = 0,
  System = 1,
  DetailDisclosure = 2,
  InfoLight = 3,
  InfoDark = 4,
  ContactAdd = 5,
  Plain = 6,
  Close = 7,
};

// A control that shows a title and an image side by side (image first: on the left, on the right
// when the layout direction is right to left), centred in its bounds,
// with values per control state. A state without its own value uses the normal state's.
//
// Its natural size (intrinsicContentSize, sizeThatFits, sizeToFit) is the image's size plus the
// title's size laid out on one line in the title font, the taller of the two deciding the height.
// System buttons draw their title in their tintColor by default (system blue unless set here or
// on a superview), custom ones in white; a system button's highlighted title is dimmed. Template
// images are drawn in the tint colour (the image view inherits it), original ones as they are.
//
// A tap (touch up inside) sends touch-up-inside and then the primary action (primary-action-
// triggered), or, when the button has a menu shown as its primary action, opens the menu and sends
// menu-action-triggered instead of the primary action. The open menu is reachable through the
// host API below: choosing one of its actions runs it with the button as sender and closes the
// menu. Main thread only.
class UIButton : public UIControl {
 public:
  // The platform's buttonWithType:.
  static std::shared_ptr<UIButton> buttonWithType(UIButtonType type);
  // The platform's buttonWithType:primaryAction:: the action's title and image become the
  // button's normal title and image, and the action runs on every tap.
  static std::shared_ptr<UIButton> buttonWithType(UIButtonType type,
                                                  const std::shared_ptr<UIAction>& primaryAction);
  // The platform's initWithFrame: (a custom button).
  static std::shared_ptr<UIButton> make(const CGRect& frame = CGRectZero);

  explicit UIButton(const CGRect& frame = CGRectZero, UIButtonType type = UIButtonType::Custom);

  UIButtonType buttonType() const { return type_; }

  // --- values per state ----------------------------------------------------------------------
  void setTitle(std::optional<std::string> title, UIControlState state);
  std::optional<std::string> titleForState(UIControlState state) const;
  void setTitleColor(std::optional<UIColor> color, UIControlState state);
  std::optional<UIColor> titleColorForState(UIControlState state) const;
  void setImage(const std::shared_ptr<UIImage>& image, UIControlState state);
  std::shared_ptr<UIImage> imageForState(UIControlState state) const;
  // The values for the current state.
  std::optional<std::string> currentTitle() const { return titleForState(state()); }
  std::optional<UIColor> currentTitleColor() const { return titleColorForState(state()); }
  std::shared_ptr<UIImage> currentImage() const { return imageForState(state()); }

  // The label that shows the title and the view that shows the image (subviews of the button).
  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }

  // --- menus and actions ---------------------------------------------------------------------
  const std::shared_ptr<UIMenu>& menu() const { return menu_; }
  void setMenu(const std::shared_ptr<UIMenu>& menu);
  bool showsMenuAsPrimaryAction() const { return showsMenuAsPrimaryAction_; }
  void setShowsMenuAsPrimaryAction(bool shows) { showsMenuAsPrimaryAction_ = shows; }
  const std::shared_ptr<UIAction>& primaryAction() const { return primaryAction_; }
  // Replaces the action run on every tap (null: none).
  void setPrimaryAction(const std::shared_ptr<UIAction>& action);

  // Host and test API for the open menu: the menu a tap opened (absent when closed), choosing one
  // of its actions by title (false when the menu is closed or has no such action), closing it.
  const std::shared_ptr<UIMenu>& presentedMenu() const { return presentedMenu_; }
  bool chooseMenuActionWithTitle(const std::string& title);
  void dismissMenu() { presentedMenu_.reset(); }

  CGSize intrinsicContentSize() const override;
  CGSize sizeThatFits(CGSize size) const override;
  void layoutSubviews() override;
  void setTintColor(std::optional<UIColor> color) override;
  void didMoveToWindow() override;
  void touchUpInsideCompleted(const std::shared_ptr<UITouch>& touch,
                              const std::shared_ptr<UIEvent>& event) override;

 protected:
  void initialize() override;
  void stateDidChange() override;

 private:
  // The value stored for `state`, else the normal state's.
  template <typename Map>
  static auto lookup(const Map& values, UIControlState state) -> typename Map::mapped_type;
  void applyCurrentState();
  CGSize contentSize() const;

  UIButtonType type_;
  std::map<UIControlState, std::optional<std::string>> titles_;
  std::map<UIControlState, std::optional<UIColor>> titleColors_;
  std::map<UIControlState, std::shared_ptr<UIImage>> images_;
  std::shared_ptr<UILabel> titleLabel_;
  std::shared_ptr<UIImageView> imageView_;
  std::shared_ptr<UIMenu> menu_;
  std::shared_ptr<UIMenu> presentedMenu_;
  std::shared_ptr<UIAction> primaryAction_;
  bool showsMenuAsPrimaryAction_ = false;
};

}  // namespace platform
