/*
 * Holds a colour as one of three sources (named value, RGB components or UIKit colour) and turns
 * it into sRGB numbers, text or a view node. The constructors and named factories set the source,
 * while opacity() changes only a separate factor on a copy. resolve() takes the base value from
 * resolveSource() and multiplies that factor in; description() prints the two apart. makeNode()
 * passes the colour through the environment first, so the node carries the result and not
 * necessarily this colour.
 */
#include "platform/swiftui/Color.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/swiftui/EnvironmentValues.hpp"
#include "platform/swiftui/ViewNode.hpp"
#include "platform/swiftui/layout/ColorLayout.hpp"

namespace platform::swiftui {

namespace {

// The sRGB transfer function, extended to negative values by symmetry.
double encodeSRGB(double linear) {
  // The magnitude is encoded and the sign put back afterwards, because std::pow of a negative base
  // with a fractional exponent gives NaN. For example, 0.5 becomes about 0.735 and -0.5 about
  // -0.735.
  const double magnitude = std::fabs(linear);
  const double encoded =
      magnitude <= 0.0031308 ? magnitude * 12.92 : 1.055 * std::pow(magnitude, 1.0 / 2.4) - 0.055;
  return std::copysign(encoded, linear);
}

int byteOf(double component) {
  // Components may lie outside 0 to 1, so the rounded value is clamped: 1.2 gives 306, then 255.
  // This also keeps each byte to two hex digits in description().
  const long value = std::lround(component * 255.0);
  return static_cast<int>(std::clamp(value, 0L, 255L));
}

}  // namespace

Color::Color(RGBColorSpace space, double red, double green, double blue, double opacity)
    : source_(Components{space, red, green, blue, opacity}) {}

Color::Color(double red, double green, double blue, double opacity)
    : Color(RGBColorSpace::sRGB, red, green, blue, opacity) {}

Color::Color(const platform::UIColor& uiColor) : source_(uiColor) {}

// The name is stored beside the value and takes part in equality, so accentColor() and blue()
// differ although their numbers match.
Color Color::named(std::string name, double red, double green, double blue, double opacity) {
  return Color(Source(Named{std::move(name), Resolved{red, green, blue, opacity}}));
}

Color Color::accentColor() { return named("accentColor", 0.0, 122.0 / 255.0, 1.0, 1.0); }
Color Color::primary() { return named("primary", 0.0, 0.0, 0.0, 1.0); }
Color Color::secondary() {
  return named("secondary", 60.0 / 255.0, 60.0 / 255.0, 67.0 / 255.0, 0.6);
}
Color Color::black() { return named("black", 0.0, 0.0, 0.0, 1.0); }
Color Color::white() { return named("white", 1.0, 1.0, 1.0, 1.0); }
Color Color::clear() { return named("clear", 0.0, 0.0, 0.0, 0.0); }
Color Color::gray() { return named("gray", 142.0 / 255.0, 142.0 / 255.0, 147.0 / 255.0, 1.0); }
Color Color::red() { return named("red", 1.0, 59.0 / 255.0, 48.0 / 255.0, 1.0); }
Color Color::orange() { return named("orange", 1.0, 149.0 / 255.0, 0.0, 1.0); }
Color Color::yellow() { return named("yellow", 1.0, 204.0 / 255.0, 0.0, 1.0); }
Color Color::green() { return named("green", 52.0 / 255.0, 199.0 / 255.0, 89.0 / 255.0, 1.0); }
Color Color::blue() { return named("blue", 0.0, 122.0 / 255.0, 1.0, 1.0); }

Color Color::opacity(double opacity) const {
  Color copy = *this;
  // Factors accumulate: opacity(0.5) applied twice gives 0.25. The source stays as it was, so
  // name() and uiColor() still answer for the copy.
  copy.opacityFactor_ *= opacity;
  return copy;
}

Color::Resolved Color::resolveSource() const {
  if (const auto* named = std::get_if<Named>(&source_)) return named->value;
  if (const auto* parts = std::get_if<Components>(&source_)) {
    // Only the three colour channels go through the transfer curve; opacity is passed on as given.
    if (parts->space == RGBColorSpace::sRGBLinear) {
      return {encodeSRGB(parts->red), encodeSRGB(parts->green), encodeSRGB(parts->blue),
              parts->opacity};
    }
    return {parts->red, parts->green, parts->blue, parts->opacity};
  }
  const auto rgba = std::get<platform::UIColor>(source_).getRed();
  if (!rgba) return Resolved{0.0, 0.0, 0.0, 0.0};
  return {rgba->red, rgba->green, rgba->blue, rgba->alpha};
}

Color::Resolved Color::resolve() const {
  Resolved resolved = resolveSource();
  resolved.opacity *= opacityFactor_;
  return resolved;
}

std::optional<std::string> Color::name() const {
  if (const auto* named = std::get_if<Named>(&source_)) return named->name;
  return std::nullopt;
}

std::optional<platform::UIColor> Color::uiColor() const {
  if (const auto* color = std::get_if<platform::UIColor>(&source_)) return *color;
  return std::nullopt;
}

std::string Color::description() const {
  std::string text;
  if (const auto* named = std::get_if<Named>(&source_)) {
    text = named->name;
  } else if (const auto* color = std::get_if<platform::UIColor>(&source_)) {
    text = color->description();
  } else {
    // Uses resolveSource(), not resolve(), so the factor is not counted twice: pure red with
    // opacity(0.5) prints as "50% #FF0000FF".
    const Resolved value = resolveSource();
    // Room for "#", eight hex digits and the terminating null.
    char hex[10];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X%02X", byteOf(value.red), byteOf(value.green),
                  byteOf(value.blue), byteOf(value.opacity));
    text = hex;
  }
  if (opacityFactor_ == 1.0) return text;
  return std::to_string(std::lround(opacityFactor_ * 100.0)) + "% " + text;
}

ViewNode Color::makeNode(const EnvironmentValues& environment) const {
  return ViewNode::make(typeName(), std::make_shared<const Color>(environment.resolve(*this)),
                        &ColorLayout::shared());
}

std::ostream& operator<<(std::ostream& out, const Color& color) {
  return out << color.description();
}

}  // namespace platform::swiftui
