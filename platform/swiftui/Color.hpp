#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "platform/swiftui/ViewBase.hpp"
#include "platform/uikit/UIColor.hpp"

namespace platform::swiftui {

// SwiftUI's colour: a small immutable value that is either a named system colour, a colour made
// from components in an RGB colour space, or a wrapped UIKit colour. `resolve()` gives the sRGB
// red, green, blue and opacity it paints with; named colours resolve to their value for the light
// appearance (there is no environment here that could change it). As a view, a colour fills the
// space offered (accentColor paints with the environment's accent colour).
class Color final : public ViewBase<Color> {
 public:
  enum class RGBColorSpace { sRGB, sRGBLinear };

  // What a colour resolves to: gamma-encoded sRGB components and opacity.
  struct Resolved {
    double red, green, blue, opacity;  // value-initialise (Resolved{}) for zeros
    friend bool operator==(const Resolved&, const Resolved&) = default;
  };

  // Color(_:red:green:blue:opacity:): exactly these components (not clamped) in `space`.
  Color(RGBColorSpace space, double red, double green, double blue, double opacity = 1.0);
  // Color(red:green:blue:opacity:) in sRGB.
  Color(double red, double green, double blue, double opacity = 1.0);
  // Color(uiColor:): paints exactly what the UIKit colour paints.
  explicit Color(const platform::UIColor& uiColor);

  // Named colours (light appearance): accentColor is the default tint, system blue.
  static Color accentColor();  // 0, 122, 255 /255
  static Color primary();      // black
  static Color secondary();    // 60, 60, 67 /255, opacity 0.6
  static Color black();
  static Color white();
  static Color clear();
  static Color gray();    // 142, 142, 147 /255
  static Color red();     // 255, 59, 48 /255
  static Color orange();  // 255, 149, 0 /255
  static Color yellow();  // 255, 204, 0 /255
  static Color green();   // 52, 199, 89 /255
  static Color blue();    // 0, 122, 255 /255

  // The same colour with its opacity multiplied by `opacity`.
  Color opacity(double opacity) const;

  // The sRGB components and opacity this colour paints with. A pattern UIColor has none and
  // resolves to transparent black.
  Resolved resolve() const;

  // The system name for a named colour ("accentColor", "blue", ...); absent otherwise.
  std::optional<std::string> name() const;
  // The wrapped UIKit colour for a colour made with Color(uiColor:); absent otherwise.
  std::optional<platform::UIColor> uiColor() const;

  // As SwiftUI prints it: a named colour by its name, a component colour as "#RRGGBBAA", a wrapped
  // UIKit colour by that colour's description; an opacity other than 1 adds "N% " in front.
  std::string description() const;

  // Equal when made the same way from equal parts (as SwiftUI compares colours), not when they
  // merely resolve alike.
  friend bool operator==(const Color& a, const Color& b) {
    return a.source_ == b.source_ && a.opacityFactor_ == b.opacityFactor_;
  }

  ViewNode makeNode(const EnvironmentValues& environment) const override;
  std::string typeName() const override { return "Color"; }

 private:
  struct Named {
    std::string name;
    Resolved value;
    friend bool operator==(const Named&, const Named&) = default;
  };
  struct Components {
    RGBColorSpace space;
    double red, green, blue, opacity;
    friend bool operator==(const Components&, const Components&) = default;
  };
  using Source = std::variant<Named, Components, platform::UIColor>;

  explicit Color(Source source) : source_(std::move(source)) {}
  static Color named(std::string name, double red, double green, double blue, double opacity);

  Resolved resolveSource() const;

  Source source_;
  double opacityFactor_ = 1.0;
};

std::ostream& operator<<(std::ostream& out, const Color& color);

}  // namespace platform::swiftui
