#include "Corvane/devmessage/DevMessageView.hpp"

#include <charconv>
#include <limits>

#include "Corvane/devmessage/ReviewsService.hpp"
#include "Corvane/util/UIColorExtensions.hpp"
#include "platform/swiftui/Button.hpp"
#include "platform/swiftui/Color.hpp"
#include "platform/swiftui/EmptyView.hpp"
#include "platform/swiftui/Font.hpp"
#include "platform/swiftui/ForEach.hpp"
#include "platform/swiftui/HStack.hpp"
#include "platform/swiftui/Image.hpp"
#include "platform/swiftui/LazyVStack.hpp"
#include "platform/swiftui/ScrollView.hpp"
#include "platform/swiftui/Shapes.hpp"
#include "platform/swiftui/Spacer.hpp"
#include "platform/swiftui/Text.hpp"
#include "platform/swiftui/VStack.hpp"

namespace corvane {

namespace ui = platform::swiftui;

namespace {

// Stars beyond this many would lie far outside any screen: a card builds no more than this, so a
// huge rating cannot stall the screen.
constexpr std::int64_t kMostStarsBuilt = 200;

// The text a card lays out: the review's first kMostReviewCharacters characters (Unicode scalar
// values), then an ellipsis when there was more. A review longer than any the store takes cannot
// stall the screen or fill memory with its lines.
std::string boundedText(const std::string& text) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A byte that does not continue a UTF-8 sequence starts a character.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters++ == DevMessageView::kMostReviewCharacters) return text.substr(0, i) + "\u2026";
  }
  return text;
}

// Dismisses through the presentation binding: read the mode, dismiss, write it back.
void dismiss(const ui::Binding<ui::PresentationMode>& binding) {
  ui::PresentationMode mode = binding.wrappedValue();
  mode.dismiss();
  binding.setWrappedValue(mode);
}

}  // namespace

const std::string& DevMessageView::message() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid. The body uses the whole text as a localization key, so any edit here also changes the
  // key that a translation must match.
  static const std::string text =
      "Hello there \U0001F44B,\n\n"
      "I have been working on this app since 2016 and I spend all of my time on it. As an "
      "independent developer, this app is my primary source of income.\n\n"
      "Apple ranks apps by many factors, and "
      "\u2B50\uFE0F\u2B50\uFE0F\u2B50\uFE0F\u2B50\uFE0F\u2B50\uFE0F reviews are among the more "
      "important ones. Sadly, people who like an app are far less likely to leave a review than "
      "people who dislike it and want to complain.\n\n"
      "So, as a small favour: if you like the app, please take 15 seconds to write a review. It "
      "really means the world to me! \U0001F64F\n\n"
      "-Tomas";
  return text;
}

// Accepts an optional sign followed by decimal digits and nothing else; other text counts as 5. So
// "4" gives 4, "+3" gives 3 and "-2" gives -2, while "4.5", " 4" and an empty text give 5.
std::int64_t DevMessageView::starCount(const std::string& stars) {
  constexpr std::int64_t kUnreadable = 5;
  std::string_view text = stars;
  bool negative = false;
  // The sign is taken off by hand because std::from_chars accepts a minus but no plus.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return kUnreadable;
  for (char c : text) {
    if (c < '0' || c > '9') return kUnreadable;
  }
  // Read with the sign so that the most negative value is in range.
  std::string digits = (negative ? "-" : "") + std::string(text);
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Only digits are left by now, so what fails here is a number outside 64 bits, such as one of
  // twenty nines, and it counts as unreadable too.
  if (error != std::errc() || end != digits.data() + digits.size()) return kUnreadable;
  return value;
}

void DevMessageView::fetchAppReviews() const {
  // The callback holds the state's binding and not this view, which is a short-lived value that
  // may be gone when the answer arrives. The qualified name below is needed because the member
  // function hides the free function of the same name.
  auto state = reviews.projectedValue();
  corvane::fetchAppReviews(
      [state](std::vector<AppFiguresReview> list) { state.setWrappedValue(std::move(list)); });
}

ui::AnyView DevMessageView::DevMessageReviewView::body() const {
  std::int64_t count = std::min(starCount(review.stars), kMostStarsBuilt);
  std::vector<std::int64_t> positions;
  for (std::int64_t i = 1; i <= count; ++i) positions.push_back(i);
  ui::AnyView stars =
      ui::HStack(ui::VerticalAlignment::center, 0,
                 {ui::ForEach<std::int64_t>(
                      positions, [](const std::int64_t& i) { return std::to_string(i); },
                      [](const std::int64_t&) -> ui::AnyView {
                        return ui::Image::systemName("star.fill")
                            .foregroundColor(ui::Color::yellow())
                            .font(ui::Font::footnote())
                            .padding(0.0);
                      }),
                  ui::Spacer()})
          // However many stars, the row is as wide as the card's inside: the stars that do not
          // fit are clipped at its trailing edge, and the card keeps its layout.
          .frame(ui::FlexibleFrame{
              .minWidth = 0, .maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
          .clipped()
          .padding(ui::Edge::bottom, 4.0);
  ui::AnyView text = ui::Text(boundedText(review.review))
                         .font(ui::Font::footnote())
                         .foregroundStyle(ui::Color::white());
  bool odd = review.index && *review.index % 2 != 0;
  return ui::VStack(ui::HorizontalAlignment::leading, std::nullopt, {stars, text})
      .padding()
      .background(ui::Color(fromHex("#2C2C2C")), ui::EdgeSet::all())
      .clipShape(ui::RoundedRectangle(12, ui::RoundedCornerStyle::continuous))
      .padding(odd ? ui::Edge::trailing : ui::Edge::leading)
      .padding(ui::Edge::bottom);
}

ui::AnyView DevMessageView::reviewsView() const {
  // The list is read without a copy: a long one costs nothing here, the stack builds what shows.
  auto list = reviews.sharedValue();
  if (!*list) return ui::EmptyView();
  ui::AnyView header =
      ui::HStack({ui::Text("Reviews").bold().foregroundColor(ui::Color::blue()), ui::Spacer()});
  ui::AnyView cards = ui::ForEach<AppFiguresReview>(
      std::shared_ptr<const std::vector<AppFiguresReview>>(list, &**list),
      [](const AppFiguresReview& r) { return r.id(); },
      [](const AppFiguresReview& r) -> ui::AnyView { return DevMessageReviewView(r); });
  return ui::LazyVStack(ui::HorizontalAlignment::center, std::nullopt,
                        ui::PinnedScrollableViews::none, {header, cards})
      .padding();
}

ui::AnyView DevMessageView::body() const {
  // Read while the body runs: this binds the state and the presentation to this screen.
  ui::AnyView section = reviewsView();
  auto presentation = presentationMode.wrappedValue();
  ui::AnyView writeReview =
      ui::Button(
          [presentation, action = writeReviewAction] {
            if (action) action();
            dismiss(presentation);
          },
          ui::HStack({ui::Spacer(),
                      ui::Text("Write Review").foregroundStyle(ui::Color::white()).bold().padding(),
                      ui::Spacer()})
              .background(ui::Color::accentColor())
              .clipShape(ui::Capsule(ui::RoundedCornerStyle::continuous)))
          .padding();
  ui::AnyView content = ui::VStack({
      ui::Text(ui::LocalizedStringKey(message()))
          .multilineTextAlignment(ui::TextAlignment::leading)
          .lineLimit(std::nullopt)
          .padding(),
      ui::Spacer(),
      writeReview,
      ui::Spacer(),
      section,
  });
  ui::AnyView close = ui::Button([presentation] { dismiss(presentation); },
                                 ui::Image::systemName("xmark").padding());
  auto self = *this;  // a copy sharing the bound state, for the appear action
  return ui::ScrollView(ui::Axis::vertical, true, content)
      .overlay(close, ui::Alignment::topTrailing())
      .onAppear([self] { self.fetchAppReviews(); });
}

}  // namespace corvane
