#pragma once

#include <vector>

#include "Corvane/appicon/AppIcon.hpp"
#include "platform/foundation/NSObject.hpp"

namespace corvane {

// The home of the icon picker's operations; holds no state.
class AppIconViewController : public platform::NSObject {
 public:
  AppIconViewController() = default;

  // The main bundle's alternate icons (listIcons), sorted by name as the platform compares texts:
  // Unicode scalar values one by one after canonical normalisation (so plain ASCII names sort in
  // byte order: digits, then upper case, then lower case). Each icon's title and id are its name.
  static std::vector<AppIcon> fetchData();
};

}  // namespace corvane
