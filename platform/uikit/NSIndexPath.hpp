#pragma once

#include <compare>

namespace platform {

// The position of a row in a table: its section and its row within the section.
struct NSIndexPath {
  long section = 0;
  long row = 0;

  // The platform's indexPathForRow:inSection:.
  static NSIndexPath indexPathForRow(long row, long section) { return {section, row}; }

  friend auto operator<=>(const NSIndexPath&, const NSIndexPath&) = default;
};

}  // namespace platform
