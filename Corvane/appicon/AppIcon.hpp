#pragma once

#include <string>

namespace corvane {

class AppIconViewController;

// One alternate application icon the host declares. `id` is the name the icon is declared under
// (the name setAppIcon takes and the stem of its preview image's name); `title` starts as the same
// name and is shown nowhere by the library. Made only by AppIconViewController::fetchData().
struct AppIcon {
  std::string title;
  std::string id;

  friend bool operator==(const AppIcon&, const AppIcon&) = default;

 private:
  friend class AppIconViewController;
  explicit AppIcon(std::string name) : title(name), id(std::move(name)) {}
};

}  // namespace corvane
