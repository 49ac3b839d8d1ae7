#pragma once

#include "platform/swiftui/AnyView.hpp"
#include "platform/swiftui/ModifiableView.hpp"

namespace platform::swiftui {

// The base of every view type: `class Text : public ViewBase<Text>` gives the type the
// framework's modifiers.
template <typename Self>
class ViewBase : public ModifiableView {
 public:
  AnyView erased() const override { return AnyView(static_cast<const Self&>(*this)); }
};

}  // namespace platform::swiftui

#include "platform/swiftui/ModifiedContent.hpp"
