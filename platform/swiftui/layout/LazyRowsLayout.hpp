#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/swiftui/layout/LayoutKind.hpp"

namespace platform::swiftui {

struct LazyRowHeights;

// A lazy container (LazyVStack, LazyVGrid): rows one under another, `spacing` apart, built only
// where visible. Its size is the rows' total height (rows not built estimated from those measured
// so far, which the graph keeps between layouts) in the container's width; the first layout
// measures a few rows for a first estimate. Placing builds the rows that fall in the visible part
// and records their heights. What a row is, and how wide the container is, are the kind's.
class LazyRowsLayout : public LayoutKind {
 public:
  // The rows of one container for one proposal, as its kind makes them.
  class Rows;

  Arrangement arrange(const LayoutElement& element, const ProposedSize& proposal,
                      ViewLayout& engine) const final;
  std::optional<Arrangement> arrangeVisible(const LayoutElement& element,
                                            const ProposedSize& proposal, const CGRect& visible,
                                            ViewLayout& engine) const final;

 protected:
  virtual std::unique_ptr<Rows> rowsFor(const LayoutElement& element, const ProposedSize& proposal,
                                        ViewLayout& engine) const = 0;
};

class LazyRowsLayout::Rows {
 public:
  virtual ~Rows() = default;
  virtual std::size_t count() const = 0;
  virtual double spacing() const = 0;
  // The width the rows' heights are measured for (another width measures them anew).
  virtual double measuredWidth() const = 0;
  // Builds and sizes row `index` with its top at `y`: its height. With `out`, its slots are
  // appended there, placed in the container.
  virtual double layRow(std::size_t index, double y, std::vector<ChildSlot>* out) = 0;
  // The container's width, given the rows measured so far.
  virtual double width(const LazyRowHeights& heights) const = 0;
};

}  // namespace platform::swiftui
