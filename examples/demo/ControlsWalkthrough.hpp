#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Clock.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace demo {

// The controls section of the demo: a small settings screen built from the library's controls
// (a switch, a segmented control, a text view with placeholder and keyboard avoidance, a label
// with a spinner, a countdown and a save button that shows a toast), used the way a person would:
// taps at points of the window, typing on the keyboard, the keyboard coming and going, and the
// manual clock moving. It prints what each event did and, with an output folder, writes a picture
// of the screen before and after.
class ControlsWalkthrough {
 public:
  // `outDir` empty: no pictures are written.
  explicit ControlsWalkthrough(std::string outDir);
  ~ControlsWalkthrough();

  // Runs the section; false when a control did not react as it should.
  bool run();

 private:
  void buildScreen();
  void tap(const std::string& what, platform::CGPoint point);
  void writePicture(const std::string& name);
  bool check(bool condition, const std::string& what);

  std::string outDir_;
  platform::ScopedManualClock clock_;
  std::shared_ptr<platform::UIWindow> window_;
  struct Screen;
  std::unique_ptr<Screen> screen_;
  bool ok_ = true;
};

}  // namespace demo
