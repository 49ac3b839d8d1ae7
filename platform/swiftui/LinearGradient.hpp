#pragma once

#include <vector>

#include "platform/swiftui/Color.hpp"
#include "platform/swiftui/UnitPoint.hpp"
#include "platform/swiftui/ViewBase.hpp"

namespace platform::swiftui {

// Colours at locations 0...1 along a gradient.
struct Gradient {
  struct Stop {
    Color color;
    double location;
  };
  std::vector<Stop> stops;

  explicit Gradient(std::vector<Stop> stops) : stops(std::move(stops)) {}
  // Colours spread evenly from 0 to 1.
  explicit Gradient(const std::vector<Color>& colors);
};

// LinearGradient(gradient:startPoint:endPoint:): fills the space offered with the gradient running
// from `startPoint` to `endPoint` in the view's unit square (colours beyond are the end colours).
class LinearGradient final : public ViewBase<LinearGradient> {
 public:
  LinearGradient(Gradient gradient, UnitPoint startPoint, UnitPoint endPoint)
      : gradient_(std::move(gradient)), startPoint_(startPoint), endPoint_(endPoint) {}

  const Gradient& gradient() const { return gradient_; }
  UnitPoint startPoint() const { return startPoint_; }
  UnitPoint endPoint() const { return endPoint_; }

  ViewNode makeNode(const EnvironmentValues& environment) const override;
  std::string typeName() const override { return "LinearGradient"; }

 private:
  Gradient gradient_;
  UnitPoint startPoint_;
  UnitPoint endPoint_;
};

}  // namespace platform::swiftui
