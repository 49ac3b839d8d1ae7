#pragma once

namespace platform::swiftui {

// A point in a view's unit square: (0, 0) is the top leading corner, (1, 1) the bottom trailing
// one. Gradients use it for their start and end points; values outside 0...1 lie outside the view.
struct UnitPoint {
  double x = 0;
  double y = 0;

  static constexpr UnitPoint zero() { return {0, 0}; }
  static constexpr UnitPoint center() { return {0.5, 0.5}; }
  static constexpr UnitPoint leading() { return {0, 0.5}; }
  static constexpr UnitPoint trailing() { return {1, 0.5}; }
  static constexpr UnitPoint top() { return {0.5, 0}; }
  static constexpr UnitPoint bottom() { return {0.5, 1}; }
  static constexpr UnitPoint topLeading() { return {0, 0}; }
  static constexpr UnitPoint topTrailing() { return {1, 0}; }
  static constexpr UnitPoint bottomLeading() { return {0, 1}; }
  static constexpr UnitPoint bottomTrailing() { return {1, 1}; }

  friend bool operator==(const UnitPoint&, const UnitPoint&) = default;
};

}  // namespace platform::swiftui
