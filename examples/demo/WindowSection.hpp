#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Clock.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace demo {

// What a demo section that shows screens in a window shares: a 390 x 844 window on a manual
// clock, the checks it counts and the pictures it writes.
class WindowSection {
 protected:
  // `outDir` empty: no pictures are written. `clockStart` is the manual clock's first date.
  WindowSection(std::string outDir, double clockStart);

  // Writes the window as the screen shows it now to "<name>.png" in the output folder.
  void writePicture(const std::string& name);
  // Reports a failed check; false when `condition` is.
  bool check(bool condition, const std::string& what);
  // The middle of `view` in window coordinates: where a tap on it lands.
  static platform::CGPoint middleInWindow(const platform::UIView& view);

  std::string outDir_;
  platform::ScopedManualClock clock_;
  std::shared_ptr<platform::UIWindow> window_;
  bool ok_ = true;
};

}  // namespace demo
