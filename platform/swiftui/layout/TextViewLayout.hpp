#pragma once

#include "platform/quartz/TextLayout.hpp"
#include "platform/swiftui/layout/LayoutKind.hpp"

namespace platform::swiftui {

class Text;

// Text: wraps to the proposed width and takes the size of its lines; drawn with its font and
// colour.
class TextViewLayout final : public LayoutKind {
 public:
  static const TextViewLayout& shared();
  Arrangement arrange(const LayoutElement& element, const ProposedSize& proposal,
                      ViewLayout& engine) const override;
  // The layout of `text` at `width` (0: no limit), with its line limit and alignment.
  static TextLayout layoutFor(const Text& text, double width);
  void draw(const PlacedView& placed, ViewRenderer& renderer) const override;
};

}  // namespace platform::swiftui
