#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Corvane/appicon/AppIcon.hpp"
#include "platform/swiftui/AnyView.hpp"
#include "platform/swiftui/GridItem.hpp"
#include "platform/swiftui/ViewBase.hpp"

namespace platform {
class UIImage;
}

namespace corvane {

// The icon picker: a scrolling grid of three columns with one rounded preview per icon that has
// one (the bundle image "<id>-preview" for the main screen's scale; icons without a preview take
// no cell, so the others close up), under the navigation title "Change App Icon" (a localisation
// key). Tapping a preview calls `onSelected` with the icon's id, then switches the application's
// icon to it (setAppIcon). The screen marks no current choice and does not close itself.
class AppIconView final : public platform::swiftui::ViewBase<AppIconView> {
 public:
  using Selection = std::function<void(const std::string&)>;

  explicit AppIconView(std::vector<AppIcon> icons, Selection onSelected = nullptr);

  platform::swiftui::AnyView body() const override;
  std::string typeName() const override { return "AppIconView"; }

  // The icons offered, in order.
  const std::vector<AppIcon> icons;

 private:
  static platform::swiftui::AnyView cell(const AppIcon& icon,
                                         std::shared_ptr<platform::UIImage> preview,
                                         const Selection& onSelected);

  Selection onSelected_;
  // Three equal flexible columns of at least 40 points.
  const std::vector<platform::swiftui::GridItem> layout_;
};

}  // namespace corvane
