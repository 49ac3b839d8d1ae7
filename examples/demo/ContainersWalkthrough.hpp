#pragma once

#include <memory>
#include <string>

#include "WindowSection.hpp"

namespace demo {

// The containers section of the demo: a tab bar controller with three tabs tapped in turn (the
// indicator sliding under the tapped tab, printed at a few moments of the manual clock), a modal
// container closed by a tap on its button, and a banner container whose banner comes and goes.
// Everything goes through taps at window points and the clock. With an output folder it writes a
// picture after each step, and the first slide of the indicator and the banner's arrival as frames
// at 0, 0.1, 0.2 and 0.3 s, drawn as the animations show them at those moments.
class ContainersWalkthrough : WindowSection {
 public:
  // `outDir` empty: no pictures are written.
  explicit ContainersWalkthrough(std::string outDir);

  // Runs the section; false when a container did not behave as it should.
  bool run();

 private:
  void tabs();
  void modal();
  void banner();
  // Frames of an animation: `name`-0.png to `name`-3.png, at 0, 0.1, 0.2 and 0.3 s.
  void writeFrame(const std::string& name, int step);
  void reportFrames(const std::string& name) const;
  static std::string frameName(const std::string& name, int step);
};

}  // namespace demo
