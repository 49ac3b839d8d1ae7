/*
 * Drives the icon picker and a shimmering placeholder as a scripted user would, printing each step
 * and comparing what happened with what was expected. run() starts with the picker: the tapped
 * icon's id is kept in chosen_, and only if that part succeeds is the demo relaunched over the
 * same home to look for that id. The shimmer follows in either case. Failed checks clear ok_,
 * which is not set again and becomes the section's result. Pictures are a by-product and do not
 * affect that result.
 */
#include "AppIconWalkthrough.hpp"

#include "DemoPictures.hpp"

#include <cairo.h>
#include <unistd.h>

#include <cmath>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <vector>

#include "Corvane/appicon/AppIconViewController.hpp"
#include "Corvane/swiftui/ViewExtensions.hpp"
#include "Corvane/uikit/UIViewExtensions.hpp"
#include "DemoIcons.hpp"
#include "Relaunch.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/DebugPrint.hpp"
#include "platform/foundation/NSBundle.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/quartz/CGContext.hpp"
#include "platform/swiftui/Button.hpp"
#include "platform/swiftui/Color.hpp"
#include "platform/swiftui/HStack.hpp"
#include "platform/swiftui/ModifiedContent.hpp"
#include "platform/swiftui/Shapes.hpp"
#include "platform/swiftui/UIHostingController.hpp"
#include "platform/swiftui/VStack.hpp"
#include "platform/swiftui/ViewLayout.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIGraphicsImageRenderer.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIView.hpp"

namespace demo {

namespace ui = platform::swiftui;

namespace {

// An empty optional means that no alternate icon is set, so the primary one is in use.
std::string iconName(const std::optional<std::string>& name) {
  return name ? *name : std::string("the primary icon");
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
  return text.empty() ? "none" : text;
}

// The frames of the picker's laid-out buttons (its cells), in the order they are shown.
std::vector<platform::CGRect> cellFrames(ui::UIHostingController& picker) {
  std::vector<platform::CGRect> frames;
  // A std::function is needed here because the lambda calls itself. A parent is recorded before
  // its children and siblings keep their order, which is what lets pickAnIcon match frames to
  // icons by index.
  std::function<void(const ui::PlacedView&)> visit = [&](const ui::PlacedView& element) {
    if (element.node && element.level == 0 && element.node->sourceAs<ui::Button>())
      frames.push_back(element.frame);
    for (const auto& child : element.children) visit(child);
  };
  visit(picker.placedRoot());
  return frames;
}

// The ids of the icons that have a cell: those whose preview the bundle can load.
std::vector<std::string> iconsWithCells(const std::vector<corvane::AppIcon>& icons) {
  // Keeps the order of the input, so entry i is taken to belong to frame i from cellFrames.
  std::vector<std::string> ids;
  for (const auto& icon : icons)
    if (platform::UIImage::imageNamed(icon.id + "-preview", platform::NSBundle::mainBundle()))
      ids.push_back(icon.id);
  return ids;
}

// A placeholder of a list row while its content loads: an avatar and three lines, grey.
ui::AnyView loadingRow() {
  // shimmerStrip measures against this grey: the 0.78 of its red channel must equal the one used
  // there for greyLevel.
  const ui::Color grey(0.78, 0.78, 0.8);
  return ui::HStack(ui::VerticalAlignment::center, 12,
                    {ui::Circle().foregroundColor(grey).frame(48, 48),
                     ui::VStack(ui::HorizontalAlignment::leading, 8,
                                {ui::RoundedRectangle(4).foregroundColor(grey).frame(200, 12),
                                 ui::RoundedRectangle(4).foregroundColor(grey).frame(160, 12),
                                 ui::RoundedRectangle(4).foregroundColor(grey).frame(110, 12)})})
      .padding(16);
}

// Eight frames a quarter second apart, at 0 to 1.75 s, cover one sweep of 2 seconds.
constexpr int kShimmerFrames = 8;
constexpr double kShimmerStep = 0.25;

// The images one under the other, at the scale of the first.
std::shared_ptr<platform::UIImage> stackedVertically(
    const std::vector<std::shared_ptr<platform::UIImage>>& images) {
  // The code below takes scale and width from the first image, so an empty list has to leave
  // early.
  if (images.empty()) return nullptr;
  double height = 0;
  for (const auto& image : images) height += image->size().height;
  auto format = platform::UIGraphicsImageRendererFormat::defaultFormat();
  format->setScale(images.front()->scale());
  format->setOpaque(true);
  // The canvas is as wide as the first image; anything wider would be cut off at the right.
  return platform::UIGraphicsImageRenderer::make({images.front()->size().width, height}, format)
      ->imageWithActions([&images](platform::UIGraphicsImageRendererContext& context) {
        double top = 0;
        for (const auto& image : images) {
          cairo_t* cr = context.CGContext().cairo();
          // Saving and restoring around each image keeps its translation and scaling from adding
          // to those of the next one.
          cairo_save(cr);
          cairo_translate(cr, 0, top);
          // The surface is measured in pixels and the canvas in points, so an image of scale 2 is
          // drawn at half size.
          cairo_scale(cr, 1 / image->scale(), 1 / image->scale());
          cairo_set_source_surface(cr, image->cairoSurface(), 0, 0);
          cairo_paint(cr);
          cairo_restore(cr);
          top += image->size().height;
        }
      });
}

}  // namespace

AppIconWalkthrough::AppIconWalkthrough(std::string outDir, std::string home)
    : outDir_(std::move(outDir)), home_(std::move(home)) {}

// Returns the condition unchanged, so a caller can either stop on a failure or carry on and only
// have it recorded.
bool AppIconWalkthrough::check(bool condition, const std::string& what) {
  if (!condition) {
    std::cout << "  FAILED: " << what << "\n";
    ok_ = false;
  }
  return condition;
}

void AppIconWalkthrough::writePicture(const std::shared_ptr<platform::UIImage>& image,
                                      const std::string& name, const std::string& what) {
  if (outDir_.empty()) return;
  if (const auto path = writePNG(image, outDir_, name)) {
    std::cout << "    picture of " << what << ": " << *path << " (" << image->pixelWidth() << "x"
              << image->pixelHeight() << " pixels)\n";
  } else {
    // A picture that cannot be written is reported but does not fail the section.
    std::cout << "    could not write " << name << " in " << outDir_ << "\n";
  }
}

// Returns false as soon as a step makes the rest pointless, and otherwise whether the tapped icon
// became current. A mere mismatch in the number of cells is recorded in ok_ without stopping.
bool AppIconWalkthrough::pickAnIcon() {
  auto app = platform::UIApplication::sharedApplication();
  const auto bundle = platform::NSBundle::mainBundle();
  std::vector<std::string> declared;
  for (const auto& icon : DemoIcons::icons()) declared.push_back(icon.name);
  std::cout << "  the bundle declares " << declared.size()
            << " alternate icons: " << joined(declared) << "\n";
  // The previews must be in the bundle before iconsWithCells looks for them there.
  const auto previews = DemoIcons::writePreviews(bundle->bundlePath());
  std::cout << "  previews drawn into the bundle for " << joined(previews)
            << " (the others have none)\n";
  std::cout << "  the current icon: " << iconName(app->alternateIconName()) << "\n";

  auto picker = std::dynamic_pointer_cast<ui::UIHostingController>(
      corvane::AppIconViewController::makeViewController([app](const std::string& id) {
        std::cout << "    the picker tells the host that " << id
                  << " was chosen (current: " << iconName(app->alternateIconName()) << ")\n";
      }));
  if (!check(picker != nullptr, "the picker is a hosting controller")) return false;
  // The picker gets the screen's size before its cell frames are read, because the tap point is
  // computed from those frames.
  picker->view()->setFrame(platform::UIScreen::mainScreen()->bounds());
  const auto shown = iconsWithCells(corvane::AppIconViewController::fetchData());
  const auto frames = cellFrames(*picker);
  std::cout << "  the picker \"" << picker->title() << "\" shows " << frames.size()
            << " previews: " << joined(shown) << "\n";
  check(frames.size() == shown.size() && shown.size() == previews.size(),
        "one cell per icon with a preview");
  writePicture(corvane::toImage(*picker->view(), true), "appicon-picker.png", "the picker");

  // The user taps the second preview, or the next one when that is the current icon already
  // (a kept home may have one).
  std::size_t target = shown.size();
  for (std::size_t step = 0; step < shown.size() && target == shown.size(); ++step) {
    const std::size_t candidate = (1 + step) % shown.size();
    if (app->alternateIconName() != shown[candidate]) target = candidate;
  }
  // Tested against frames rather than shown, since the two counts may differ and frames is indexed
  // next.
  if (!check(target < frames.size(), "a preview to tap")) return false;
  chosen_ = shown[target];
  const platform::CGPoint finger{platform::CGRectGetMidX(frames[target]),
                                 platform::CGRectGetMidY(frames[target])};
  std::cout << "  tap " << chosen_ << "'s preview at (" << std::lround(finger.x) << ", "
            << std::lround(finger.y) << ")\n";
  check(picker->tapAtPoint(finger), "the tap lands on a preview");
  // Lets work queued on the main loop by the tap finish before the current icon is read again.
  platform::RunLoop::main().runUntilIdle();
  std::cout << "  the current icon: " << iconName(app->alternateIconName()) << "\n";
  return check(app->alternateIconName() == chosen_, "the tapped icon becomes current");
}

bool AppIconWalkthrough::shimmerStrip() {
  std::cout << "  a loading placeholder shimmering, a 2-second sweep, every quarter second of the "
               "manual clock:\n";
  // Time now moves only when the loop below advances it, so the frames do not depend on how long
  // drawing takes.
  platform::ScopedManualClock clock(1767000000.0);
  auto hosting = ui::UIHostingController::make(
      corvane::shimmering(loadingRow().background(ui::Color::white()), true, 2.0));
  hosting->view()->setFrame({0, 0, 320, 80});
  // The view is taken through a full appearance, and the run loop is drained, before the first
  // picture.
  hosting->beginAppearanceTransition(true, false);
  hosting->endAppearanceTransition();
  platform::RunLoop::main().runUntilIdle();

  // The band fades the placeholder to 30 % in its middle: the grey at the middle line's centre
  // tells how much of it shows (1 unfaded, 0.3 under the band's middle).
  const double greyLevel = 0.78 * 255, background = 255;
  double faintest = 1;
  std::vector<std::shared_ptr<platform::UIImage>> frames;
  for (int frame = 0; frame < kShimmerFrames; ++frame) {
    const double at = frame * kShimmerStep;
    const auto image = corvane::toImage(*hosting->view(), true);
    // The middle line starts 76 points into the row: 16 of padding, 48 of avatar and 12 of gap.
    // Adding 80, half of its 160, gives a point well inside it, and 40 is half the view's height.
    const auto pixel = image ? image->pixelAtPoint(76 + 80, 40) : std::nullopt;
    // Maps red linearly from the white background (0) to the full grey of 198.9 (1). A red of
    // about 238.2 gives 16.8 / 56.1, or 0.3, the value under the middle of the band.
    const double shown = pixel ? (background - pixel->red) / (background - greyLevel) : 0;
    faintest = std::min(faintest, shown);
    std::cout << "    at " << platform::doubleDescription(at) << " s the middle line shows "
              << std::lround(shown * 100) << " %\n";
    writePicture(image, timedPictureName("shimmer-placeholder", at) + ".png",
                 "the shimmer at " + platform::doubleDescription(at) + " s");
    if (image) frames.push_back(image);
    // Advancing after the picture makes the first frame show time 0.
    clock.clock().advance(kShimmerStep);
  }
  writePicture(stackedVertically(frames), "shimmer-placeholder-strip.png",
               "the frames, one under the other");
  // The limit lies between 1 and 0.3 because the frames sample the sweep and need not catch the
  // exact middle of the band; one frame below it is enough.
  return check(faintest < 0.6, "the band passes over the placeholder");
}

bool AppIconWalkthrough::run() {
  std::cout << "== App icons: the icon picker, a tap on a preview, and a shimmer ==\n";
  if (pickAnIcon()) {
    std::cout << "  the demo runs again over the same home:\n";
    // The home is passed on so that the new process reads the same stored state.
    check(relaunch({"--icon-check", chosen_, "--home", home_}), "the icon outlives the process");
  }
  shimmerStrip();
  std::cout << (ok_ ? "  the icon section did what it should\n" : "") << "\n";
  return ok_;
}

// Static because the relaunched process has no walkthrough behind it, only the expected id.
int AppIconWalkthrough::runCheck(const std::string& expected) {
  const auto current = platform::UIApplication::sharedApplication()->alternateIconName();
  // An empty optional never equals a string, so falling back to the primary icon counts as not
  // kept.
  const bool kept = current == expected;
  std::cout << "  relaunched (pid " << ::getpid() << "): the current icon is " << iconName(current)
            << (kept ? ", still the one chosen before"
                     : ", NOT the one chosen before (" + expected + ")")
            << "\n";
  return kept ? 0 : 1;
}

}  // namespace demo
