#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSObject.hpp"

namespace platform {

class UIImage;

// States and attributes of menu elements (raw values as the platform's).
enum class UIMenuElementState : int { Off = 0, On = 1, Mixed = 2 };
using UIMenuElementAttributes = unsigned;
inline constexpr UIMenuElementAttributes UIMenuElementAttributesDisabled = 1 << 0;
inline constexpr UIMenuElementAttributes UIMenuElementAttributesDestructive = 1 << 1;
inline constexpr UIMenuElementAttributes UIMenuElementAttributesHidden = 1 << 2;

// What a menu shows: an action or a submenu, with a title and an optional image.
class UIMenuElement : public NSObject {
 public:
  const std::string& title() const { return title_; }
  const std::shared_ptr<UIImage>& image() const { return image_; }

 protected:
  UIMenuElement(std::string title, std::shared_ptr<UIImage> image)
      : title_(std::move(title)), image_(std::move(image)) {}

 private:
  std::string title_;
  std::shared_ptr<UIImage> image_;
};

}  // namespace platform
