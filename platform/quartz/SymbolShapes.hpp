#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/quartz/CGColor.hpp"
#include "platform/quartz/CGGeometry.hpp"

namespace platform {

class CGContext;

// The one table of the system symbols both frameworks draw (SwiftUI's Image(systemName:) and
// UIKit's systemImageNamed): for each name, its shape, its natural size for a font size, and how
// its strokes thicken with the font's weight. A symbol is drawn into a box: the same name draws
// the same shape at any size, in one colour (cut-out parts are transparent).
//
// Symbols: "xmark", "xmark.circle", "xmark.circle.fill", "star", "star.fill", "checkmark",
// "checkmark.circle", "checkmark.circle.fill", "circle", "circle.fill", "chevron.left",
// "chevron.right", "chevron.backward", "chevron.forward", "plus", "minus". The backward and
// forward chevrons are drawn in their left-to-right form (backward points left); mirroring them
// for a right-to-left layout is the viewer's business (see isDirectional).
class SymbolShapes {
 public:
  // Whether the table has `name`.
  static bool contains(const std::string& name);
  // The symbol's box beside text of `pointSize` (absent for an unknown name).
  static std::optional<CGSize> naturalSize(const std::string& name, double pointSize);
  // Draws `name` filling `box` in `color`, its strokes as thick as `weight` makes them (400
  // regular, 700 bold). Returns false, drawing nothing, for an unknown name.
  static bool draw(CGContext& context, const std::string& name, const CGRect& box,
                   const CGColor& color, int weight = 400);
  // Whether `name` is a directional symbol, one that points the other way in a right-to-left
  // layout.
  static bool isDirectional(const std::string& name);
  // Every name in the table.
  static std::vector<std::string> names();
};

}  // namespace platform
