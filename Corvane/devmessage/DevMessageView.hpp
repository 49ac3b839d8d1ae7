#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Corvane/devmessage/AppFiguresReview.hpp"
#include "platform/swiftui/AnyView.hpp"
#include "platform/swiftui/Binding.hpp"
#include "platform/swiftui/EnvironmentValues.hpp"
#include "platform/swiftui/PresentationMode.hpp"
#include "platform/swiftui/State.hpp"
#include "platform/swiftui/ViewBase.hpp"

namespace corvane {

// The developer message screen that the review-prompt engine presents once per installation,
// wrapped in a hosting controller: a personal message asking for a review, a full-width Write
// Review button, a close cross in the top trailing corner and, once they have arrived, the
// application's recent reviews as dark cards with yellow stars, alternating between the two
// sides of the screen.
//
// The message and the texts "Write Review" and "Reviews" are localisation keys of the main
// bundle's default strings table (a host translates the message by an entry under its whole
// text); review texts are shown as they arrive. Each appearance fetches the reviews again; the
// list shown stays until a new answer replaces it.
class DevMessageView final : public platform::swiftui::ViewBase<DevMessageView> {
 public:
  using AppFiguresReview = corvane::AppFiguresReview;

  // One review card: the review's stars and its text, inset from the leading edge for even (and
  // absent) indexes and from the trailing edge for odd ones. The card is as wide as it is offered
  // whatever the star count: stars that do not fit are clipped at its inner trailing edge. It lays
  // out at most kMostReviewCharacters characters of the text, the rest cut with an ellipsis.
  class DevMessageReviewView final : public platform::swiftui::ViewBase<DevMessageReviewView> {
   public:
    explicit DevMessageReviewView(AppFiguresReview review) : review(std::move(review)) {}
    platform::swiftui::AnyView body() const override;
    std::string typeName() const override { return "DevMessageReviewView"; }

    AppFiguresReview review;
  };

  // The most characters (Unicode scalar values) of a review's text that a card lays out.
  static constexpr std::size_t kMostReviewCharacters = 6000;

  // The message: its English text and its localisation key (528 bytes of UTF-8).
  static const std::string& message();

  // The number of stars a card draws for `stars`: the text read as a decimal integer (an
  // optional sign, then ASCII digits only, within 64 bits), 5 when it is not one. A value below
  // 1 draws no star.
  static std::int64_t starCount(const std::string& stars);

  // `writeReviewAction` is what the Write Review button does before it dismisses the screen: the
  // review engine that presents the screen hands it its opening of the review page.
  explicit DevMessageView(std::function<void()> writeReviewAction = {})
      : writeReviewAction(std::move(writeReviewAction)) {}

  platform::swiftui::AnyView body() const override;
  std::string typeName() const override { return "DevMessageView"; }

  // Starts one reviews request; a successful answer replaces `reviews` from the URL session's
  // thread (the state refreshes the screen on the main queue). Failures change nothing.
  void fetchAppReviews() const;

  // The reviews drawn below the button: absent until the first successful answer.
  platform::swiftui::State<std::optional<std::vector<AppFiguresReview>>> reviews{std::nullopt};
  platform::swiftui::Environment<platform::swiftui::Binding<platform::swiftui::PresentationMode>>
      presentationMode{&platform::swiftui::EnvironmentValues::presentationMode};
  std::function<void()> writeReviewAction;

 private:
  platform::swiftui::AnyView reviewsView() const;
};

}  // namespace corvane
