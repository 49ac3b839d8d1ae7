/*
 * Builds the picker as a value: body() pairs each icon with its image, drops the icons that have
 * none, and hands the remaining pairs to a lazy grid whose cells are buttons. The constructor
 * stores the icons, the callback and the column layout, and body() reads nothing else of the view.
 * A tap runs the stored callback and then setAppIcon.
 */
#include "Corvane/appicon/AppIconView.hpp"

#include "Corvane/appicon/UIApplicationExtensions.hpp"
#include "platform/foundation/NSBundle.hpp"
#include "platform/swiftui/Button.hpp"
#include "platform/swiftui/ForEach.hpp"
#include "platform/swiftui/Image.hpp"
#include "platform/swiftui/LazyVGrid.hpp"
#include "platform/swiftui/ModifiedContent.hpp"
#include "platform/swiftui/ScrollView.hpp"
#include "platform/swiftui/Shapes.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UITraitCollection.hpp"

namespace corvane {

namespace ui = platform::swiftui;

namespace {

std::vector<ui::GridItem> threeFlexibleColumns() {
  const ui::GridItem column{ui::GridItem::Size::flexible(40, ui::infinity)};
  return {column, column, column};
}

// An id of "Dark" looks up "Dark-preview" in the main bundle, at the main screen's scale. A null
// result makes body() skip the icon.
std::shared_ptr<platform::UIImage> previewImage(const AppIcon& icon) {
  return platform::UIImage::imageNamed(icon.id + "-preview", platform::NSBundle::mainBundle(),
                                       platform::UITraitCollection::traitCollectionWithDisplayScale(
                                           platform::UIScreen::mainScreen()->scale()));
}

}  // namespace

AppIconView::AppIconView(std::vector<AppIcon> icons, Selection onSelected)
    : icons(std::move(icons)),
      onSelected_(std::move(onSelected)),
      layout_(threeFlexibleColumns()) {}

// Static, so that the content closure in body() can call it without holding a pointer to the view;
// the button's action likewise copies the id and the callback it needs at tap time.
ui::AnyView AppIconView::cell(const AppIcon& icon, std::shared_ptr<platform::UIImage> preview,
                              const Selection& onSelected) {
  return ui::Button(
             [id = icon.id, onSelected] {
               // An empty std::function throws when called, hence the test. The callback runs
               // before the switch is requested, so it cannot know whether the system accepts the
               // icon.
               if (onSelected) onSelected(id);
               setAppIcon(*platform::UIApplication::sharedApplication(), id);
             },
             ui::Image(std::move(preview))
                 .resizable(ui::EdgeInsets{}, ui::ImageResizingMode::stretch)
                 .aspectRatio(std::nullopt, ui::ContentMode::fit)
                 .frame(ui::FlexibleFrame{.minHeight = 40})
                 .clipShape(ui::RoundedRectangle(18, ui::RoundedCornerStyle::continuous)))
      .padding();
}

ui::AnyView AppIconView::body() const {
  // An icon without a preview has no cell at all: it is left out before the grid places its
  // cells, so the following icons close up.
  struct Preview {
    AppIcon icon;
    std::shared_ptr<platform::UIImage> image;
  };
  // One lookup per icon both decides whether a cell exists and supplies its picture.
  std::vector<Preview> shown;
  for (const auto& icon : icons)
    if (auto image = previewImage(icon)) shown.push_back({icon, std::move(image)});
  // The grid builds its cells when layout reaches them, after this view value is gone: the
  // content captures what it needs by value.
  ui::AnyView cells = ui::ForEach<Preview>(
      shown, [](const Preview& preview) { return preview.icon.id; },
      [onSelected = onSelected_](const Preview& preview) {
        return cell(preview.icon, preview.image, onSelected);
      });
  return ui::ScrollView(ui::Axis::vertical, true,
                        ui::LazyVGrid(layout_, ui::HorizontalAlignment::center, std::nullopt,
                                      ui::PinnedScrollableViews::none, {cells})
                            .padding(2.0))
      .navigationTitle("Change App Icon");
}

}  // namespace corvane
