/*
 * Builds colours in three colour spaces and reads them back in a common form. The fields are
 * public and can be filled by hand, so alpha() and rgba() check isWellFormed() before they index
 * the values.
 */
#include "platform/quartz/CGColor.hpp"

#include <utility>

namespace platform {

CGColor CGColor::sRGB(double red, double green, double blue, double alpha) {
  return CGColor{CGColorSpace::ExtendedSRGB, {red, green, blue, alpha}, {}};
}

CGColor CGColor::gray(double white, double alpha) {
  return CGColor{CGColorSpace::ExtendedGray, {white, alpha}, {}};
}

CGColor CGColor::pattern(std::string name, double alpha) {
  // A pattern has no channel values, so its alpha is kept in a field of its own.
  return CGColor{CGColorSpace::Pattern, {}, std::move(name), alpha};
}

std::optional<std::vector<double>> CGColor::components() const {
  // Unlike rgba(), this does not check the count, so malformed values are returned as they are.
  if (colorSpace == CGColorSpace::Pattern) return std::nullopt;
  return values;
}

bool CGColor::isWellFormed() const {
  switch (colorSpace) {
    case CGColorSpace::ExtendedSRGB:
      return values.size() == 4;
    case CGColorSpace::ExtendedGray:
      return values.size() == 2;
    case CGColorSpace::Pattern:
      return values.empty();
  }
  return false;
}

double CGColor::alpha() const {
  if (!isWellFormed()) return 0.0;
  return colorSpace == CGColorSpace::Pattern ? patternAlpha : values.back();
}

std::optional<CGColor::RGBA> CGColor::rgba() const {
  if (!isWellFormed()) return std::nullopt;
  switch (colorSpace) {
    case CGColorSpace::ExtendedSRGB:
      return RGBA{values[0], values[1], values[2], values[3]};
    case CGColorSpace::ExtendedGray:
      // White 0.5 with alpha 0.8 becomes (0.5, 0.5, 0.5, 0.8).
      return RGBA{values[0], values[0], values[0], values[1]};
    case CGColorSpace::Pattern:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace platform
