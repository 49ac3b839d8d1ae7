#pragma once

#include <memory>
#include <string>

#include "WindowSection.hpp"

namespace demo {

// The screens section of the demo: the icon picker inside the library's navigation controller
// (its title in the bar), a table of selectable rows in one with a row selected by a tap, a
// details screen pushed from there (sliding in on the manual clock) with the arrow-only back
// button and popped by a tap on it, a swipe between pages that follow the finger, and the picker
// again with the layout direction right to left (and a screen pushed on it). Everything goes
// through taps at window points and the clock. With an output folder it writes a picture of each
// screen.
class ScreensWalkthrough : WindowSection {
 public:
  // `outDir` empty: no pictures are written.
  explicit ScreensWalkthrough(std::string outDir);

  // Runs the section; false when a screen did not behave as it should.
  bool run();

 private:
  void pickerInNavigation();
  void tableAndDetails();
  void swipeBetweenPages();
  void rightToLeft();
};

}  // namespace demo
