/*
 * Makes colours, converts between RGB and HSB, and prints colours as text. Every factory ends in a
 * core-graphics colour whose colour space decides which views exist and where alpha is kept. HSB
 * is not stored: it is converted to RGB on the way in and worked out again by getHue(). Code that
 * indexes the component list relies on its length fitting the space, which colorWithCGColor()
 * checks for colours from outside.
 */
#include "platform/uikit/UIColor.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

namespace platform {

namespace {

double clampUnit(double value) { return std::clamp(value, 0.0, 1.0); }

// Standard HSB (HSV) to RGB conversion over the six hue sectors. A NaN hue counts as 0: it has no
// sector, and converting it to one would be undefined.
UIColor::RGBA rgbFromHsb(double hue, double saturation, double brightness, double alpha) {
  const double unitHue = std::isnan(hue) ? 0.0 : clampUnit(hue);
  // Hue 1 is the same angle as hue 0; wrapping it keeps the sector within 0 to 5.
  const double h = unitHue >= 1.0 ? 0.0 : unitHue * 6.0;
  const double s = clampUnit(saturation);
  const double v = clampUnit(brightness);
  const int sector = static_cast<int>(std::floor(h));
  const double fraction = h - sector;
  // p is the lowest channel, q falls and t rises across the sector. Hue 0.25 at full saturation
  // and brightness gives h 1.5, sector 1, fraction 0.5 and q 0.5, so the result is 0.5, 1, 0.
  const double p = v * (1.0 - s);
  const double q = v * (1.0 - s * fraction);
  const double t = v * (1.0 - s * (1.0 - fraction));
  switch (sector) {
    case 0:
      return {v, t, p, alpha};
    case 1:
      return {q, v, p, alpha};
    case 2:
      return {p, v, t, alpha};
    case 3:
      return {p, q, v, alpha};
    case 4:
      return {t, p, v, alpha};
    default:
      return {v, p, q, alpha};
  }
}

// Standard RGB to HSB conversion; hue and saturation are 0 for achromatic colours.
UIColor::HSBA hsbFromRgb(const UIColor::RGBA& rgb) {
  const double maximum = std::max({rgb.red, rgb.green, rgb.blue});
  const double minimum = std::min({rgb.red, rgb.green, rgb.blue});
  const double delta = maximum - minimum;
  UIColor::HSBA hsb{0.0, 0.0, maximum, rgb.alpha};
  // Both divisions below need this: black would divide by a zero maximum, and greys by a zero
  // delta.
  if (maximum == 0.0 || delta == 0.0) return hsb;
  hsb.saturation = delta / maximum;
  double hue;
  // On a tie the earlier channel wins: yellow (1, 1, 0) takes the red branch and gets 1, which
  // becomes hue 1/6.
  if (rgb.red == maximum) {
    hue = (rgb.green - rgb.blue) / delta;
  } else if (rgb.green == maximum) {
    hue = 2.0 + (rgb.blue - rgb.red) / delta;
  } else {
    hue = 4.0 + (rgb.red - rgb.green) / delta;
  }
  hue /= 6.0;
  // The red branch goes negative when blue exceeds green. For 1, 0, 0.5 it gives -0.5, then about
  // -0.083 after the division, which wraps to about 0.917.
  if (hue < 0.0) hue += 1.0;
  hsb.hue = hue;
  return hsb;
}

// Shortest text that reads back as the same double, as the platform prints components (the
// "%g" style), whatever the process's locale.
std::string formatComponent(double value) {
  char buffer[32];
  std::string_view text;
  // Precision grows until the text reads back equal: 0.5 stops at one digit, while 1.0 / 3.0 needs
  // sixteen. Seventeen significant digits are enough for any finite double. NaN never compares
  // equal, so it runs to the last pass and keeps that text.
  for (int precision = 1; precision <= 17; ++precision) {
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    text = std::string_view(buffer, static_cast<std::size_t>(written.ptr - buffer));
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    if (back == value) break;
  }
  return std::string(text);
}

}  // namespace

// The same value as clearColor(), so the two compare equal.
UIColor::UIColor() : UIColor(::platform::CGColor::gray(0.0, 0.0)) {}

UIColor UIColor::colorWithRed(double red, double green, double blue, double alpha) {
  return UIColor(::platform::CGColor::sRGB(red, green, blue, alpha));
}

UIColor UIColor::colorWithWhite(double white, double alpha) {
  return UIColor(::platform::CGColor::gray(white, alpha));
}

UIColor UIColor::colorWithHue(double hue, double saturation, double brightness, double alpha) {
  // Alpha passes through unclamped, unlike the other three. The hue of a grey is lost here: hue
  // 0.25 with saturation 0 and brightness 0.5 becomes 0.5, 0.5, 0.5, and getHue() then reports hue
  // 0.
  const RGBA rgb = rgbFromHsb(hue, saturation, brightness, alpha);
  return colorWithRed(rgb.red, rgb.green, rgb.blue, rgb.alpha);
}

UIColor UIColor::colorWithPatternNamed(std::string patternName, double alpha) {
  return UIColor(::platform::CGColor::pattern(std::move(patternName), alpha));
}

std::optional<UIColor> UIColor::colorWithCGColor(const ::platform::CGColor& cgColor) {
  // Other methods index the components without checking, so a list of the wrong length must be
  // turned away here.
  if (!cgColor.isWellFormed()) return std::nullopt;
  ::platform::CGColor color = cgColor;
  // Only a pattern uses the name, so a stray one is not carried along in other colours.
  if (color.colorSpace != CGColorSpace::Pattern) color.patternName.clear();
  return UIColor(std::move(color));
}

UIColor UIColor::blackColor() { return colorWithWhite(0.0, 1.0); }
UIColor UIColor::darkGrayColor() { return colorWithWhite(1.0 / 3.0, 1.0); }
UIColor UIColor::grayColor() { return colorWithWhite(0.5, 1.0); }
UIColor UIColor::lightGrayColor() { return colorWithWhite(2.0 / 3.0, 1.0); }
UIColor UIColor::whiteColor() { return colorWithWhite(1.0, 1.0); }
UIColor UIColor::clearColor() { return colorWithWhite(0.0, 0.0); }
UIColor UIColor::redColor() { return colorWithRed(1.0, 0.0, 0.0, 1.0); }
UIColor UIColor::greenColor() { return colorWithRed(0.0, 1.0, 0.0, 1.0); }
UIColor UIColor::blueColor() { return colorWithRed(0.0, 0.0, 1.0, 1.0); }
UIColor UIColor::yellowColor() { return colorWithRed(1.0, 1.0, 0.0, 1.0); }
UIColor UIColor::orangeColor() { return colorWithRed(1.0, 0.5, 0.0, 1.0); }
// Equal to blackColor(): nothing in the value records which factory made it.
UIColor UIColor::labelColor() { return colorWithWhite(0.0, 1.0); }
UIColor UIColor::secondaryLabelColor() {
  return colorWithRed(60.0 / 255.0, 60.0 / 255.0, 67.0 / 255.0, 0.6);
}
// Differs from secondaryLabelColor() in alpha only.
UIColor UIColor::tertiaryLabelColor() {
  return colorWithRed(60.0 / 255.0, 60.0 / 255.0, 67.0 / 255.0, 0.3);
}
UIColor UIColor::systemBackgroundColor() { return colorWithWhite(1.0, 1.0); }
UIColor UIColor::secondarySystemBackgroundColor() {
  return colorWithRed(242.0 / 255.0, 242.0 / 255.0, 247.0 / 255.0, 1.0);
}
UIColor UIColor::separatorColor() {
  return colorWithRed(60.0 / 255.0, 60.0 / 255.0, 67.0 / 255.0, 0.29);
}
UIColor UIColor::systemBlueColor() { return colorWithRed(0.0, 122.0 / 255.0, 1.0, 1.0); }
UIColor UIColor::systemGrayColor() {
  return colorWithRed(142.0 / 255.0, 142.0 / 255.0, 147.0 / 255.0, 1.0);
}

std::optional<UIColor::RGBA> UIColor::getRed() const {
  const auto rgba = color_.rgba();
  if (!rgba) return std::nullopt;
  return RGBA{rgba->red, rgba->green, rgba->blue, rgba->alpha};
}

std::optional<UIColor::HSBA> UIColor::getHue() const {
  // A pattern has no RGB form and so no hue either. Grey converts through equal channels, which
  // gives hue and saturation 0 and its white value as brightness.
  const auto rgb = getRed();
  if (!rgb) return std::nullopt;
  return hsbFromRgb(*rgb);
}

std::optional<UIColor::WhiteAlpha> UIColor::getWhite() const {
  // The colour space decides, not the values: an RGB colour of 0.5, 0.5, 0.5 has no white view.
  if (color_.colorSpace != CGColorSpace::ExtendedGray) return std::nullopt;
  return WhiteAlpha{color_.values[0], color_.values[1]};
}

UIColor UIColor::colorWithAlphaComponent(double alpha) const {
  UIColor copy = *this;
  if (copy.color_.colorSpace == CGColorSpace::Pattern) {
    copy.color_.patternAlpha = alpha;
  } else {
    // Alpha is the last component in both remaining spaces, index 3 for RGB and 1 for grey, so one
    // line serves both. A pattern keeps it in a separate field.
    copy.color_.values.back() = alpha;
  }
  return copy;
}

std::string UIColor::description() const {
  const auto& v = color_.values;
  std::string text;
  switch (color_.colorSpace) {
    case CGColorSpace::ExtendedSRGB:
      text = "UIExtendedSRGBColorSpace " + formatComponent(v[0]) + " " + formatComponent(v[1]) +
             " " + formatComponent(v[2]);
      break;
    case CGColorSpace::ExtendedGray:
      text = "UIExtendedGrayColorSpace " + formatComponent(v[0]);
      break;
    case CGColorSpace::Pattern:
      text = "UIPatternColor " + color_.patternName;
      break;
  }
  // Alpha ends the text in every space; orangeColor() prints as "UIExtendedSRGBColorSpace 1 0.5 0
  // 1".
  return text + " " + formatComponent(alpha());
}

std::ostream& operator<<(std::ostream& out, const UIColor& color) {
  return out << color.description();
}

}  // namespace platform
