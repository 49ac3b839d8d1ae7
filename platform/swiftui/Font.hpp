#pragma once

#include <string>

#include "platform/quartz/TextLayout.hpp"

namespace platform::swiftui {

// A font for texts and symbol images: one of the text styles (sized like the UIKit preferred
// fonts at the default content size) or the system font at a size, with a weight and slant.
class Font {
 public:
  enum class Weight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

  static Font largeTitle();
  static Font title();
  static Font title2();
  static Font title3();
  static Font headline();
  static Font subheadline();
  static Font body();
  static Font callout();
  static Font footnote();
  static Font caption();
  static Font caption2();
  // The system font at `size` points.
  static Font system(double size, Weight weight = Weight::regular);

  Font bold() const;
  Font italic() const;
  Font weight(Weight weight) const;

  // What the text layer sets text in.
  TextFont resolve() const;
  double pointSize() const { return resolve().size; }

  friend bool operator==(const Font&, const Font&) = default;

 private:
  Font(std::string style, double size, int weight)
      : style_(std::move(style)), size_(size), weight_(weight) {}
  static Font textStyle(std::string_view style);

  std::string style_;  // the UIKit text style, or empty for a system font of a size
  double size_;
  int weight_;
  bool italic_ = false;
};

}  // namespace platform::swiftui
