#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/quartz/CGGeometry.hpp"
#include "platform/swiftui/Animation.hpp"
#include "platform/swiftui/AnyEquatable.hpp"
#include "platform/swiftui/UnitPoint.hpp"
#include "platform/swiftui/ViewLayout.hpp"

namespace platform::swiftui {

// The animated values of a hosted view tree: for each laid-out element, a timeline from the value
// shown when a change happened to the new model value, on the platform clock.
//
// After each layout, update() compares the new tree with the one before: an element under an
// animation(_:value:) modifier whose value changed since the previous layout animates its frame,
// its opacity and (for gradients) its start and end points from what was on screen at that
// moment to the new values; other changes show at once. The renderer asks for the presentation
// value of each element at the current time. Elements are matched by identity.
class AnimationTimeline {
 public:
  // Takes the newly laid-out tree, at time `now`; `transaction` (withAnimation's) animates every
  // change of this update.
  void update(const PlacedView& root, double now,
              const std::optional<Animation>& transaction = std::nullopt);

  // What to draw at `now`.
  CGRect frame(const PlacedView& element, double now) const;
  double opacity(const PlacedView& element, double modelOpacity, double now) const;
  std::pair<UnitPoint, UnitPoint> gradientPoints(const PlacedView& element, UnitPoint start,
                                                 UnitPoint end, double now) const;
  // Whether any animation is still running at `now`.
  bool isAnimating(double now) const;

 private:
  template <typename T>
  struct Track {
    T from, to;
    double start = 0;
    std::optional<Animation> animation;  // absent: no animation, shows `to`
    T at(double now) const;
  };
  struct Values {
    Track<CGRect> frame;
    std::optional<Track<double>> opacity;
    std::optional<Track<std::pair<UnitPoint, UnitPoint>>> gradient;
  };
  void visit(const PlacedView& element, const std::optional<Animation>& active, double now,
             std::map<std::string, Values>& next, std::map<std::string, AnyEquatable>& values);
  static std::string keyOf(const PlacedView& element);

  std::map<std::string, Values> elements_;
  std::map<std::string, AnyEquatable> watched_;
  bool first_ = true;
};

}  // namespace platform::swiftui
