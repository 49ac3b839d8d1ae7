/*
 * Forwards evaluation to the held view, so erasure adds no node of its own; the default
 * constructor supplies an EmptyView to forward to.
 */
#include "platform/swiftui/AnyView.hpp"

#include "platform/swiftui/EmptyView.hpp"
#include "platform/swiftui/ViewNode.hpp"

namespace platform::swiftui {

AnyView::AnyView() : view_(std::make_shared<const EmptyView>()) {}

AnyView AnyView::body() const { return view_->body(); }

ViewNode AnyView::makeNode(const EnvironmentValues& environment) const {
  return view_->makeNode(environment);
}

std::string AnyView::typeName() const { return view_->typeName(); }

}  // namespace platform::swiftui
