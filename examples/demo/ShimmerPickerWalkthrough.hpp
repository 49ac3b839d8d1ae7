#pragma once

#include <memory>
#include <string>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace demo {

// The shimmer-and-picker part of the containers section: an upgrade screen whose button title
// carries the sweeping band, drawn at a few moments of the manual clock, and a colour swatch that
// a tap opens a colour picker for; the chosen colour arrives through the picker's publisher, paints
// the swatch, and the picker closes. With an output folder it writes a picture of each moment.
class ShimmerPickerWalkthrough {
 public:
  // `outDir` empty: no pictures are written.
  explicit ShimmerPickerWalkthrough(std::string outDir);
  ~ShimmerPickerWalkthrough();

  // Runs the section; false when something did not react as it should.
  bool run();

 private:
  void buildScreen();
  void writePicture(const std::string& name);
  bool check(bool condition, const std::string& what);

  std::string outDir_;
  platform::ScopedManualClock clock_;
  std::shared_ptr<platform::UIWindow> window_;
  struct Screen;
  std::unique_ptr<Screen> screen_;
  platform::AnyCancellable colourSubscription_;
  bool ok_ = true;
};

}  // namespace demo
