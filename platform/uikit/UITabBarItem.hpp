#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSObject.hpp"
#include "platform/uikit/UIImage.hpp"

namespace platform {

// What a controller's tab shows in a tab bar: a title and an image (another image while the tab
// is selected, when given). Template images take the tab bar's tint while selected and grey
// otherwise; original images keep their colours. Main thread only.
class UITabBarItem : public NSObject {
 public:
  // The platform's initWithTitle:image:selectedImage:.
  static std::shared_ptr<UITabBarItem> make(std::string title = {},
                                            std::shared_ptr<UIImage> image = nullptr,
                                            std::shared_ptr<UIImage> selectedImage = nullptr) {
    auto item = std::shared_ptr<UITabBarItem>(new UITabBarItem());
    item->title_ = std::move(title);
    item->image_ = std::move(image);
    item->selectedImage_ = std::move(selectedImage);
    return item;
  }

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  const std::shared_ptr<UIImage>& image() const { return image_; }
  void setImage(std::shared_ptr<UIImage> image) { image_ = std::move(image); }
  // The selected tab's image; the plain image when none was given.
  const std::shared_ptr<UIImage>& selectedImage() const {
    return selectedImage_ ? selectedImage_ : image_;
  }
  void setSelectedImage(std::shared_ptr<UIImage> image) { selectedImage_ = std::move(image); }

 private:
  UITabBarItem() = default;

  std::string title_;
  std::shared_ptr<UIImage> image_;
  std::shared_ptr<UIImage> selectedImage_;
};

}  // namespace platform
