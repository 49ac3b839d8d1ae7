#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The colour space a colour's components are expressed in.
enum class CGColorSpace {
  // Extended sRGB: red, green, blue (+ alpha). Components may lie outside 0...1.
  ExtendedSRGB,
  // Extended grayscale: white (+ alpha). The value may lie outside 0...1.
  ExtendedGray,
  // A colour that paints a pattern (an image); it has no channel values at all, so none of the
  // red-green-blue, hue-saturation-brightness or white views is available for it.
  Pattern,
};

// The core-graphics colour that layers and drawing contexts paint with: a small value holding its
// colour space and its channel values followed by alpha. UIKit's UIColor wraps one (its `CGColor`
// gives it back); code beneath UIKit uses this type directly.
//
// Components are kept exactly as given (no clamping, no rounding); a drawing backend clips them to
// what its surface can hold. The default value is the clear colour (grayscale white 0, alpha 0).
struct CGColor {
  // Red, green, blue and alpha, as a drawing backend reads any non-pattern colour.
  struct RGBA {
    double red = 0, green = 0, blue = 0, alpha = 0;
    friend bool operator==(const RGBA&, const RGBA&) = default;
  };

  CGColorSpace colorSpace = CGColorSpace::ExtendedGray;
  // Channel values then alpha; empty for a pattern colour.
  std::vector<double> values{0.0, 0.0};
  std::string patternName;    // set only for a pattern colour
  double patternAlpha = 1.0;  // the alpha of a pattern colour (others keep alpha in `values`)

  // An extended-sRGB colour with exactly these components.
  static CGColor sRGB(double red, double green, double blue, double alpha);
  // An extended-grayscale colour with exactly this white value and alpha.
  static CGColor gray(double white, double alpha);
  // A colour painting the named pattern with the given alpha.
  static CGColor pattern(std::string name, double alpha = 1.0);

  // Number of components (channels + alpha): 4 for RGB, 2 for grayscale, 0 for a pattern.
  std::size_t numberOfComponents() const { return values.size(); }
  // The components in colour-space order followed by alpha; absent for a pattern colour.
  std::optional<std::vector<double>> components() const;
  // The alpha component (a pattern colour's own alpha; 0 when the components are malformed).
  double alpha() const;
  // True when the number of components fits the colour space (4, 2, or none for a pattern).
  bool isWellFormed() const;
  // The colour as red, green, blue and alpha (grayscale spreads white over the three channels);
  // absent for a pattern colour or malformed components.
  std::optional<RGBA> rgba() const;

  friend bool operator==(const CGColor&, const CGColor&) = default;
};

}  // namespace platform
