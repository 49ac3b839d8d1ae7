/*
 * Puts three container controllers in turn into one shared window, taps them at real window
 * positions and compares the resulting frames and state with fixed expectations. Animations are
 * followed by advancing the run loop in steps of 0.1 s: frame() gives the final layout, while
 * presentationFrame() gives what is drawn at that moment. Each part installs its own root
 * controller, so it does not depend on the one before, but the window has to be made visible
 * first. Failed checks are collected in ok_, which run() returns.
 */
#include "ContainersWalkthrough.hpp"

#include "DemoPictures.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>

#include "Corvane/controllers/ModalContainerViewController.hpp"
#include "Corvane/controllers/ZyBottomBannerViewController.hpp"
#include "Corvane/controllers/ZyTabBarController.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/quartz/CALayer.hpp"
#include "platform/quartz/CGContext.hpp"
#include "platform/uikit/UIGraphicsImageRenderer.hpp"
#include "platform/uikit/UILabel.hpp"

namespace demo {

using namespace platform;

namespace {

// The title serves both as the controller's title, which the tab part prints and uses in file
// names, and as the large label that tells the pictures apart.
std::shared_ptr<UIViewController> screen(const std::string& title, const UIColor& color) {
  auto controller = UIViewController::make();
  controller->setTitle(title);
  controller->view()->setBackgroundColor(color);
  auto label = UILabel::make({20, 120, 350, 40});
  label->setText(title);
  label->setFont(UIFont::boldSystemFontOfSize(28));
  controller->view()->addSubview(label);
  return controller;
}

// ASCII lower case, for file names.
std::string lowercased(std::string text) {
  // Only A to Z are changed; bytes of non-ASCII characters pass through untouched.
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

ContainersWalkthrough::ContainersWalkthrough(std::string outDir)
    : WindowSection(std::move(outDir), 1767000000.0) {}

bool ContainersWalkthrough::run() {
  std::cout << "== Containers: tabs, a modal container and a bottom banner ==\n";
  window_->makeKeyAndVisible();
  tabs();
  modal();
  banner();
  // Takes the last container off the window once the parts are done.
  window_->setRootViewController(nullptr);
  std::cout << (ok_ ? "  the containers behaved as expected\n\n"
                    : "  a container check FAILED\n\n");
  return ok_;
}

void ContainersWalkthrough::tabs() {
  auto tabs = corvane::ZyTabBarController::make();
  tabs->setViewControllers({screen("Home", UIColor::whiteColor()),
                            screen("Search", UIColor::colorWithRed(1, 0.96, 0.8, 1)),
                            screen("Profile", UIColor::colorWithRed(0.85, 0.95, 0.87, 1))});
  window_->setRootViewController(tabs);
  window_->layoutIfNeeded();
  RunLoop::main().runUntilIdle();
  // Relies on the indicator being the last subview of the tab bar; a view added after it would be
  // measured instead.
  auto indicator = tabs->tabBar()->subviews().back();
  // Numbered by step, lower case: one name per picture on any file system.
  int step = 0;
  writePicture("containers-tabs-0-start");
  // Starts with 1 because tab 0 is selected at first, so each tap changes the selection. The last
  // slide, from 2 to 0, covers the leftward direction.
  for (std::size_t index : {1u, 2u, 0u}) {
    const auto& button = tabs->tabBar()->tabButtons()[index];
    // Must be read before the tap, which moves frame() to the final position at once.
    double from = indicator->frame().origin.x;
    window_->tapAtPoint(middleInWindow(*button));
    const std::string title = tabs->selectedViewController()->title();
    std::cout << "  tap on \"" << title << "\": the indicator slides, x =";
    for (int moment = 0; moment < 4; ++moment) {
      double x = indicator->presentationFrame().origin.x;
      std::cout << " " << std::fixed << std::setprecision(1) << x;
      // Only the moments at 0.1 and 0.2 s must lie strictly between the two ends; at 0 and 0.3 s
      // the indicator may sit exactly on one. For the slide from tab 2 to tab 0 the ends are 260
      // and 0, hence min and max.
      if (moment == 1 || moment == 2) {
        check(std::min(from, indicator->frame().origin.x) < x &&
                  x < std::max(from, indicator->frame().origin.x),
              "the indicator is drawn on its way");
      }
      // The first slide as frames: the renderer draws the animation at each moment.
      if (index == 1) writeFrame("containers-tabs-slide", moment);
      // No advance follows the last moment, so the loop covers 0.3 s in total.
      if (moment < 3) RunLoop::main().advanceBy(0.1);
    }
    std::cout << " (at 0, 0.1, 0.2 and 0.3 s)\n";
    if (index == 1) reportFrames("containers-tabs-slide");
    check(tabs->selectedIndex() == index, "the tapped tab is selected");
    // Three tabs share a width of 390, so each is 130 wide and tab 2 starts at x = 260.
    check(indicator->frame() == CGRect{130.0 * static_cast<double>(index), 0, 130, 3},
          "the indicator is under the tapped tab");
    // The start picture has number 0, so the first tap gives "containers-tabs-1-search".
    writePicture("containers-tabs-" + std::to_string(++step) + "-" +
                 lowercased(tabs->selectedViewController()->title()));
  }
  std::size_t before = tabs->selectedIndex();
  window_->tapAtPoint(middleInWindow(*tabs->tabBar()->tabButtons()[before]));
  check(tabs->selectedIndex() == before, "a tap on the selected tab changes nothing");
}

void ContainersWalkthrough::modal() {
  auto host = screen("Library", UIColor::whiteColor());
  window_->setRootViewController(host);
  auto container = corvane::ModalContainerViewController::make(
      screen("Details", UIColor::secondarySystemBackgroundColor()));
  int disappearances = 0;
  // Set before the container is presented, so that a disappearance at any later point is counted.
  container->setOnViewWillDisappear([&disappearances] { ++disappearances; });
  container->setModalPresentationStyle(UIModalPresentationStyle::FullScreen);
  host->presentViewController(container, true);
  // The presentation has to settle before the close button's position in the window is worked out
  // and tapped.
  RunLoop::main().runUntilIdle();
  writePicture("containers-modal");
  std::cout << "  a modal container is shown; its close button is tapped\n";
  window_->tapAtPoint(middleInWindow(*container->closeButton()));
  RunLoop::main().runUntilIdle();
  check(!host->presentedViewController(), "the close button dismissed the container");
  // Exactly one: this also catches a callback that fires twice for one dismissal.
  check(disappearances == 1, "the host heard the container go once");
}

void ContainersWalkthrough::banner() {
  auto container =
      corvane::ZyBottomBannerViewController::make(screen("Reader", UIColor::whiteColor()));
  window_->setRootViewController(container);
  window_->layoutIfNeeded();
  auto strip = UIView::make({0, 0, 390, 50});
  strip->setBackgroundColor(UIColor::colorWithRed(0.2, 0.45, 0.9, 1));
  auto text = UILabel::make({16, 15, 300, 20});
  text->setText("A 50-point banner");
  text->setTextColor(UIColor::whiteColor());
  strip->addSubview(text);
  container->setBottomView(strip);
  // This is the view of the wrapped Reader screen, whose height the banner takes from.
  auto content = container->childViewControllers().front()->view();
  std::cout << "  a banner comes: the content is drawn";
  for (int step = 0; step < 4; ++step) {
    // The drawn height is printed here, while the check below uses the final frame: 844 less the
    // banner's 50 gives 794.
    std::cout << " " << std::fixed << std::setprecision(1)
              << content->presentationFrame().size.height;
    writeFrame("containers-banner", step);
    if (step < 3) RunLoop::main().advanceBy(0.1);
  }
  std::cout << " points high (at 0, 0.1, 0.2 and 0.3 s)\n";
  reportFrames("containers-banner");
  std::cout << "  a banner comes: the content is " << content->frame().size.height
            << " points high, the banner at y = " << strip->frame().origin.y << "\n";
  check(content->frame() == CGRect{0, 0, 390, 794}, "the content makes room for the banner");
  writePicture("containers-banner");
  // A null view removes the banner. The 0.3 s that follow give the content time to grow back
  // before it is measured and drawn.
  container->setBottomView(nullptr);
  RunLoop::main().advanceBy(0.3);
  std::cout << "  the banner goes: the content is " << content->frame().size.height
            << " points high again\n";
  check(content->frame() == CGRect{0, 0, 390, 844}, "the content takes the height back");
  writePicture("containers-banner-gone");
}

// Writes without printing, so the animation loops can call it in the middle of an output line;
// reportFrames names the files afterwards.
void ContainersWalkthrough::writeFrame(const std::string& name, int step) {
  if (!outDir_.empty()) writePNG(drawWindow(*window_), outDir_, frameName(name, step));
}

void ContainersWalkthrough::reportFrames(const std::string& name) const {
  if (outDir_.empty()) return;
  std::cout << "  frames: " << (std::filesystem::path(outDir_) / frameName(name, 0)).string()
            << " to " << frameName(name, 3) << "\n";
}

// Shared by writing and reporting so that the printed names match the files: step 2 of
// "containers-banner" gives "containers-banner-2.png".
std::string ContainersWalkthrough::frameName(const std::string& name, int step) {
  return name + "-" + std::to_string(step) + ".png";
}

}  // namespace demo
