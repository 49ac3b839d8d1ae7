#pragma once

#include "platform/swiftui/LayoutEnums.hpp"
#include "platform/swiftui/ViewBase.hpp"

namespace platform::swiftui {

// A scrollable view of its content: it takes the space offered and offers its content an
// unbounded length along its axis. The content is drawn moved by the content offset, which a host
// or test sets (UIHostingController::setScrollOffset) and which stays within the content; lazy
// stacks inside build only the children that fall in the visible part.
class ScrollView final : public ViewBase<ScrollView> {
 public:
  explicit ScrollView(AnyView content) : content_(std::move(content)) {}
  ScrollView(Axis axis, bool showsIndicators, AnyView content)
      : axis_(axis), showsIndicators_(showsIndicators), content_(std::move(content)) {}

  Axis axis() const { return axis_; }
  bool showsIndicators() const { return showsIndicators_; }
  const AnyView& content() const { return content_; }

  ViewNode makeNode(const EnvironmentValues& environment) const override;
  std::string typeName() const override { return "ScrollView"; }

 private:
  Axis axis_ = Axis::vertical;
  bool showsIndicators_ = true;
  AnyView content_;
};

}  // namespace platform::swiftui
