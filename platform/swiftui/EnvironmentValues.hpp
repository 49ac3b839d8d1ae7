#pragma once

#include <optional>

#include "platform/swiftui/Binding.hpp"
#include "platform/swiftui/Color.hpp"
#include "platform/swiftui/Font.hpp"
#include "platform/swiftui/LayoutEnums.hpp"
#include "platform/swiftui/PresentationMode.hpp"

namespace platform::swiftui {

// The values a view hierarchy passes down to every view evaluated in it.
//
// A host (UIHostingController) makes the root environment; modifiers may change values for a
// subtree. While a view's body is evaluated, current() is the environment it runs in.
class EnvironmentValues {
 public:
  // The presentation of the view: a binding to its PresentationMode. Outside a presenting host it
  // is a constant, not-presented mode.
  Binding<PresentationMode> presentationMode = Binding<PresentationMode>::constant({});
  // Which side is leading.
  LayoutDirection layoutDirection = LayoutDirection::leftToRight;
  // The colour Color::accentColor() paints with, and buttons tint their labels with.
  Color accentColor = Color::accentColor();
  // The font of texts and symbol images (body when unset).
  std::optional<Font> font;
  // Texts and symbols drawn bold (the bold() modifier).
  bool bold = false;
  // The style texts, symbols and shapes are drawn with (primary when unset).
  std::optional<Color> foregroundStyle;
  TextAlignment multilineTextAlignment = TextAlignment::leading;
  // The most lines a text shows (unlimited when unset).
  std::optional<int> lineLimit;

  // The font texts are set in here: the font (or body), bold when asked.
  Font resolvedFont() const;
  // `color` with accentColor() standing for this environment's accent colour.
  Color resolve(const Color& color) const;
  // The foreground style (primary when unset), resolved.
  Color resolvedForeground() const;

  // The environment of the body being evaluated on this thread (a default environment when none).
  // The reference stays valid until that body's evaluation ends, nested evaluations included.
  static const EnvironmentValues& current();
};

// Makes `environment` current on this thread for the lifetime of the guard (guards nest).
class EnvironmentScope {
 public:
  explicit EnvironmentScope(const EnvironmentValues& environment);
  ~EnvironmentScope();
  EnvironmentScope(const EnvironmentScope&) = delete;
  EnvironmentScope& operator=(const EnvironmentScope&) = delete;
};

// A view's property that reads one environment value when its body is evaluated:
//   Environment<Binding<PresentationMode>> presentationMode{&EnvironmentValues::presentationMode};
// Read it inside body() (or capture what it returned into an action): outside an evaluation it
// reads the default environment.
template <typename T>
class Environment {
 public:
  explicit Environment(T EnvironmentValues::*member) : member_(member) {}
  T wrappedValue() const { return EnvironmentValues::current().*member_; }

 private:
  T EnvironmentValues::*member_;
};

}  // namespace platform::swiftui
