#pragma once

#include <cstdint>

namespace platform::layout {

// A column of the simplex tableau. External symbols stand for the user's variables; slack symbols
// turn inequalities into equations; error symbols measure how far a non-required constraint is
// violated; dummy symbols mark required equations (they never enter the basis).
struct Symbol {
  enum class Kind : std::uint8_t { Invalid, External, Slack, Error, Dummy };

  std::uint64_t id = 0;
  Kind kind = Kind::Invalid;

  bool valid() const { return kind != Kind::Invalid; }
  // Error and slack symbols may be pivoted on; external ones are never restricted in sign.
  bool isPivotable() const { return kind == Kind::Slack || kind == Kind::Error; }
  bool operator==(const Symbol& other) const { return id == other.id; }
  bool operator<(const Symbol& other) const { return id < other.id; }
};

}  // namespace platform::layout
