/*
 * Draws one 390 x 844 window to PNG files when an output folder is given, finds where a tap on a
 * view lands, and gathers failed checks in a flag.
 */
#include "WindowSection.hpp"

#include <iostream>

#include "DemoPictures.hpp"

namespace demo {

WindowSection::WindowSection(std::string outDir, double clockStart)
    : outDir_(std::move(outDir)),
      clock_(clockStart),
      window_(platform::UIWindow::make(platform::CGRect{0, 0, 390, 844})) {}

platform::CGPoint WindowSection::middleInWindow(const platform::UIView& view) {
  // A null target view means window coordinates, as in UIKit.
  const platform::CGRect frame = view.convertRectToView(view.bounds(), nullptr);
  return {platform::CGRectGetMidX(frame), platform::CGRectGetMidY(frame)};
}

void WindowSection::writePicture(const std::string& name) {
  if (outDir_.empty()) return;
  window_->layoutIfNeeded();
  if (const auto path = writePNG(drawWindow(*window_), outDir_, name + ".png"))
    std::cout << "  picture: " << *path << "\n";
}

bool WindowSection::check(bool condition, const std::string& what) {
  if (!condition) {
    std::cout << "  FAILED: " << what << "\n";
    // Nothing here sets this back to true, so one failure marks the whole section.
    ok_ = false;
  }
  return condition;
}

}  // namespace demo
