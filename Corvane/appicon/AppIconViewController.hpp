#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Corvane/appicon/AppIcon.hpp"
#include "platform/foundation/NSObject.hpp"
#include "platform/uikit/UIViewController.hpp"

namespace corvane {

// The home of the icon picker's operations; holds no state.
class AppIconViewController : public platform::NSObject {
 public:
  AppIconViewController() = default;

  // The main bundle's alternate icons (listIcons), sorted by name as the platform compares texts:
  // Unicode scalar values one by one after canonical normalisation (so plain ASCII names sort in
  // byte order: digits, then upper case, then lower case). Each icon's title and id are its name.
  static std::vector<AppIcon> fetchData();

  // A hosting controller showing AppIconView with the icons of fetchData() (read afresh) and
  // `selection` (may be empty), called with the id of each tapped icon. Nothing is presented:
  // the host shows the controller, for example inside a navigation controller, whose bar then
  // shows the title "Change App Icon".
  static std::shared_ptr<platform::UIViewController> makeViewController(
      std::function<void(const std::string&)> selection = nullptr);
  // The selector-named form of makeViewController.
  static std::shared_ptr<platform::UIViewController> makeViewControllerWithSelection(
      std::function<void(const std::string&)> selection = nullptr) {
    return makeViewController(std::move(selection));
  }
};

}  // namespace corvane
