#include "Corvane/swiftui/Shimmer.hpp"

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/swiftui/Color.hpp"
#include "platform/swiftui/ModifiedContent.hpp"

namespace corvane {

namespace ui = platform::swiftui;

const ui::Animation& Shimmer::defaultAnimation() {
  static const ui::Animation animation = ui::Animation::linear(5.0).delay(0.0).repeatForever(false);
  return animation;
}

const ui::Gradient& Shimmer::defaultGradient() {
  static const ui::Gradient gradient(std::vector<ui::Color>{
      ui::Color::black(), ui::Color::black().opacity(0.3), ui::Color::black()});
  return gradient;
}

Shimmer::Shimmer(ui::Animation animation, ui::Gradient gradient, double bandSize, Mode mode)
    : animation(std::move(animation)),
      gradient(std::move(gradient)),
      min(0 - bandSize),
      max(bandSize + 1),
      mode(mode) {}

std::pair<ui::UnitPoint, ui::UnitPoint> Shimmer::gradientPoints(
    bool initialState, ui::LayoutDirection direction) const {
  if (direction == ui::LayoutDirection::rightToLeft) {
    if (initialState) return {{max, min}, {1, 0}};
    return {{0, 1}, {min, max}};
  }
  if (initialState) return {{min, min}, {0, 0}};
  return {{1, 1}, {max, max}};
}

ui::UnitPoint Shimmer::startPoint() const {
  return gradientPoints(isInitialState.wrappedValue(), layoutDirection.wrappedValue()).first;
}

ui::UnitPoint Shimmer::endPoint() const {
  return gradientPoints(isInitialState.wrappedValue(), layoutDirection.wrappedValue()).second;
}

ui::AnyView Shimmer::applyingGradient(const ui::AnyView& content) const {
  const ui::AnyView band = ui::LinearGradient(gradient, startPoint(), endPoint());
  switch (mode.kind()) {
    case Mode::Kind::mask:
      return content.mask(band);
    case Mode::Kind::overlay:
      return content.overlay(band.blendMode(mode.blendMode()), ui::EdgeSet::all());
    case Mode::Kind::background:
      return content.background(band, ui::EdgeSet::all());
  }
  return content;
}

ui::AnyView Shimmer::body(const ui::AnyView& content) const {
  // Reading the state first binds it to this modifier's place in the tree, so the binding the
  // appear action captures writes that place's storage.
  const bool initial = isInitialState.wrappedValue();
  auto state = isInitialState.projectedValue();
  return applyingGradient(content).animation(animation, initial).onAppear([state] {
    // On a later turn of the main queue, not inside the appear callback: the first frame
    // is drawn with the initial points and the change is animated from there.
    platform::DispatchQueue::main().asyncAfter(platform::DispatchTime::now(),
                                               [state] { state.setWrappedValue(false); });
  });
}

}  // namespace corvane
