#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/PlistValue.hpp"

namespace demo {

// The alternate icons the demo's application ships: their declaration in the Info.plist and
// their preview images, drawn here with cairo rather than shipped as files.
namespace DemoIcons {

struct Icon {
  std::string name;
  bool hasPreview;  // an icon without a preview is declared but has no picture for the picker
  double top[3];    // the preview's gradient, top-left to bottom-right
  double bottom[3];
};

const std::vector<Icon>& icons();

// The value of "CFBundleIcons": every icon under "CFBundleAlternateIcons".
platform::PlistValue bundleIconsDeclaration();

// Writes "<name>-preview@3x.png" (60 points at scale 3) into `bundle` for each icon that has a
// preview. Returns the names written.
std::vector<std::string> writePreviews(const std::filesystem::path& bundle);

}  // namespace DemoIcons

}  // namespace demo
