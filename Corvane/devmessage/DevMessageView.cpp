#include "Corvane/devmessage/DevMessageView.hpp"

#include "platform/swiftui/EmptyView.hpp"

namespace corvane {

platform::swiftui::AnyView DevMessageView::body() const { return platform::swiftui::EmptyView(); }

}  // namespace corvane
