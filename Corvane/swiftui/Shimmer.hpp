#pragma once

#include <string>
#include <utility>

#include "platform/swiftui/Animation.hpp"
#include "platform/swiftui/AnyView.hpp"
#include "platform/swiftui/EnvironmentValues.hpp"
#include "platform/swiftui/LayoutEnums.hpp"
#include "platform/swiftui/LinearGradient.hpp"
#include "platform/swiftui/State.hpp"
#include "platform/swiftui/UnitPoint.hpp"
#include "platform/swiftui/ViewModifier.hpp"

namespace corvane {

// A band of a linear gradient that sweeps diagonally across a view, from its top-leading to its
// bottom-trailing corner (mirrored for right-to-left layouts), again and again: a placeholder or
// loading effect. The gradient masks the view, is drawn over it with a blend mode, or is drawn
// behind it.
//
// The modifier first draws the band outside the view beyond its top-leading corner; once the
// view has appeared it moves the band, under `animation`, to beyond the bottom-trailing corner.
// With a repeating animation that does not reverse, every repetition starts again from the first
// position. The view's appear action queues that move on a later turn of the main queue.
class Shimmer final : public platform::swiftui::ViewModifier {
 public:
  // How the gradient meets the view.
  class Mode {
   public:
    enum class Kind { overlay, mask, background };

    // Drawn over the view (and its whole frame) with `blendMode`; by default plainly on top, so
    // a gradient with clear ends shows only its band.
    static Mode overlay(
        platform::swiftui::BlendMode blendMode = platform::swiftui::BlendMode::normal) {
      return Mode(Kind::overlay, blendMode);
    }
    // The gradient's opacity is the view's visibility.
    static Mode mask() { return Mode(Kind::mask); }
    // Drawn behind the view.
    static Mode background() { return Mode(Kind::background); }

    Kind kind() const { return kind_; }
    // The blend mode of overlay; normal for the other kinds.
    platform::swiftui::BlendMode blendMode() const { return blendMode_; }

    friend bool operator==(const Mode&, const Mode&) = default;

   private:
    explicit Mode(Kind kind,
                  platform::swiftui::BlendMode blendMode = platform::swiftui::BlendMode::normal)
        : kind_(kind), blendMode_(blendMode) {}
    Kind kind_;
    platform::swiftui::BlendMode blendMode_;
  };

  // A linear 5-second sweep with no delay, repeated for ever without reversing.
  static const platform::swiftui::Animation& defaultAnimation();
  // Black, black at 30 % opacity, black, evenly spaced: in the mask mode the view is fully
  // visible outside the band and 30 % visible at its centre.
  static const platform::swiftui::Gradient& defaultGradient();

  // `bandSize` is the band's width along each axis in unit coordinates of the view (0.3 is
  // nearly a third); negative sizes are taken as they are.
  Shimmer(platform::swiftui::Animation animation = defaultAnimation(),
          platform::swiftui::Gradient gradient = defaultGradient(), double bandSize = 0.3,
          Mode mode = Mode::mask());

  const platform::swiftui::Animation animation;
  const platform::swiftui::Gradient gradient;
  // 0 − band size and 1 + band size: the extreme unit coordinates of the gradient's points.
  const double min;
  const double max;
  const Mode mode;

  // The gradient's points for the current state and layout direction.
  platform::swiftui::UnitPoint startPoint() const;
  platform::swiftui::UnitPoint endPoint() const;
  // The points for a given state and direction (right-to-left only for that exact value).
  std::pair<platform::swiftui::UnitPoint, platform::swiftui::UnitPoint> gradientPoints(
      bool initialState, platform::swiftui::LayoutDirection direction) const;

  // The content combined with the gradient at the current points, as `mode` says.
  platform::swiftui::AnyView applyingGradient(const platform::swiftui::AnyView& content) const;

  platform::swiftui::AnyView body(const platform::swiftui::AnyView& content) const override;
  std::string typeName() const override { return "Shimmer"; }

 private:
  // True until the view has appeared.
  platform::swiftui::State<bool> isInitialState{true};
  platform::swiftui::Environment<platform::swiftui::LayoutDirection> layoutDirection{
      &platform::swiftui::EnvironmentValues::layoutDirection};
};

}  // namespace corvane
