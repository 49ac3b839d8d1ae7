#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/quartz/CGColor.hpp"

namespace platform {

// The platform's colour: a small immutable value in one of a few colour spaces, wrapping the
// core-graphics colour that layers and contexts paint with (`CGColor()` gives it).
//
// Colours keep exactly the components they were made with (no clamping, no rounding), so that a
// colour can be archived and read back equal. Colours made from hue, saturation and brightness are
// converted to RGB when made, as the platform does. Dynamic system colours (labelColor,
// secondaryLabelColor, ...) have no appearance to follow here: they are their fixed value for the
// light appearance.
//
// Views available per space (a view that is not available reports absent, the platform's false):
//   RGB:       getRed yes, getHue yes,                      getWhite no
//   grayscale: getRed yes (r = g = b = white), getHue yes (hue 0, saturation 0), getWhite yes
//   pattern:   none
class UIColor {
 public:
  struct RGBA {
    double red = 0, green = 0, blue = 0, alpha = 0;
    friend bool operator==(const RGBA&, const RGBA&) = default;
  };
  struct HSBA {
    double hue = 0, saturation = 0, brightness = 0, alpha = 0;
    friend bool operator==(const HSBA&, const HSBA&) = default;
  };
  struct WhiteAlpha {
    double white = 0, alpha = 0;
    friend bool operator==(const WhiteAlpha&, const WhiteAlpha&) = default;
  };

  // The clear colour (grayscale white 0, alpha 0).
  UIColor();

  // --- factories -------------------------------------------------------------------------------
  // An extended-sRGB colour with exactly these components.
  static UIColor colorWithRed(double red, double green, double blue, double alpha);
  // A grayscale colour with exactly this white value and alpha.
  static UIColor colorWithWhite(double white, double alpha);
  // An RGB colour from hue, saturation, brightness (each clamped to 0...1; hue 1 and a NaN hue
  // are hue 0).
  static UIColor colorWithHue(double hue, double saturation, double brightness, double alpha);
  // A colour painting the named pattern, with the given alpha; it has no colour views.
  static UIColor colorWithPatternNamed(std::string patternName, double alpha = 1.0);
  // The colour whose core-graphics form is `cgColor`; absent when its component count does
  // not fit its colour space.
  static std::optional<UIColor> colorWithCGColor(const ::platform::CGColor& cgColor);

  // --- named colours ---------------------------------------------------------------------------
  static UIColor blackColor();      // white 0
  static UIColor darkGrayColor();   // white 1/3
  static UIColor grayColor();       // white 0.5
  static UIColor lightGrayColor();  // white 2/3
  static UIColor whiteColor();      // white 1
  static UIColor clearColor();      // white 0, alpha 0
  static UIColor redColor();        // RGB 1, 0, 0
  static UIColor greenColor();      // RGB 0, 1, 0
  static UIColor blueColor();       // RGB 0, 0, 1
  static UIColor yellowColor();     // RGB 1, 1, 0
  static UIColor orangeColor();     // RGB 1, 0.5, 0
  // Dynamic system colours, as resolved for the light appearance.
  static UIColor labelColor();                      // white 0
  static UIColor secondaryLabelColor();             // RGB 60, 60, 67 /255, alpha 0.6
  static UIColor tertiaryLabelColor();              // RGB 60, 60, 67 /255, alpha 0.3
  static UIColor systemBackgroundColor();           // white 1
  static UIColor secondarySystemBackgroundColor();  // RGB 242, 242, 247 /255
  static UIColor separatorColor();                  // RGB 60, 60, 67 /255, alpha 0.29
  static UIColor systemBlueColor();                 // RGB 0, 122, 255 /255
  static UIColor systemGrayColor();                 // RGB 142, 142, 147 /255

  // --- views -----------------------------------------------------------------------------------
  // Red, green, blue and alpha; absent for a pattern colour.
  std::optional<RGBA> getRed() const;
  // Hue, saturation, brightness and alpha (hue 0 for achromatic colours); absent for a pattern.
  std::optional<HSBA> getHue() const;
  // White and alpha; available only for a grayscale colour.
  std::optional<WhiteAlpha> getWhite() const;

  // The core-graphics form (colour space, components), as layers and contexts take it.
  const ::platform::CGColor& CGColor() const { return color_; }
  CGColorSpace colorSpace() const { return color_.colorSpace; }
  double alpha() const { return color_.alpha(); }
  // The same colour with its alpha replaced.
  UIColor colorWithAlphaComponent(double alpha) const;

  // The platform's description, e.g. "UIExtendedSRGBColorSpace 1 0 0 1",
  // "UIExtendedGrayColorSpace 0.5 1".
  std::string description() const;

  // Equal when the colour spaces and every component are equal.
  friend bool operator==(const UIColor&, const UIColor&) = default;

 private:
  explicit UIColor(::platform::CGColor color) : color_(std::move(color)) {}

  // Always well formed: the factories make it so and colorWithCGColor checks it.
  ::platform::CGColor color_;
};

std::ostream& operator<<(std::ostream& out, const UIColor& color);

}  // namespace platform
