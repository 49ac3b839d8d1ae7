#pragma once

namespace platform::swiftui {

// Where a child sits across a vertical stack or inside a frame, horizontally. Leading and
// trailing follow the layout direction (left and right for left-to-right text).
enum class HorizontalAlignment { leading, center, trailing };
// Where a child sits across a horizontal stack or inside a frame, vertically.
enum class VerticalAlignment { top, center, bottom };

// A two-dimensional alignment: both guides together.
struct Alignment {
  HorizontalAlignment horizontal = HorizontalAlignment::center;
  VerticalAlignment vertical = VerticalAlignment::center;

  static constexpr Alignment center() { return {}; }
  static constexpr Alignment leading() { return {HorizontalAlignment::leading}; }
  static constexpr Alignment trailing() { return {HorizontalAlignment::trailing}; }
  static constexpr Alignment top() { return {HorizontalAlignment::center, VerticalAlignment::top}; }
  static constexpr Alignment bottom() {
    return {HorizontalAlignment::center, VerticalAlignment::bottom};
  }
  static constexpr Alignment topLeading() {
    return {HorizontalAlignment::leading, VerticalAlignment::top};
  }
  static constexpr Alignment topTrailing() {
    return {HorizontalAlignment::trailing, VerticalAlignment::top};
  }
  static constexpr Alignment bottomLeading() {
    return {HorizontalAlignment::leading, VerticalAlignment::bottom};
  }
  static constexpr Alignment bottomTrailing() {
    return {HorizontalAlignment::trailing, VerticalAlignment::bottom};
  }

  friend bool operator==(const Alignment&, const Alignment&) = default;
};

}  // namespace platform::swiftui
