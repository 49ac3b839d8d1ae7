#pragma once

#include "platform/swiftui/AnyView.hpp"
#include "platform/swiftui/View.hpp"

namespace corvane {

// The developer message screen that the review-prompt engine presents once per installation,
// wrapped in a hosting controller: a personal message asking for a review, a Write Review
// button and the application's recent reviews.
//
// This first form is the screen's shell, presented and dismissed like the full screen; its
// content (message, button, reviews) is described by body() as it grows.
class DevMessageView final : public platform::swiftui::View {
 public:
  DevMessageView() = default;

  platform::swiftui::AnyView body() const override;
  std::string typeName() const override { return "DevMessageView"; }
};

}  // namespace corvane
