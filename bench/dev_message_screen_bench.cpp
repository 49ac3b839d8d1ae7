// The developer message screen: evaluating, laying out and drawing it at 390 x 844 points, scale
// 3 (1170 x 2532 pixels), with 20 reviews and with 10,000 (only the visible cards are built).

#include <benchmark/benchmark.h>

#include "Corvane/devmessage/DevMessageView.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/swiftui/UIHostingController.hpp"
#include "platform/swiftui/ViewLayout.hpp"
#include "platform/uikit/UIGraphicsImageRenderer.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIView.hpp"

namespace {

// Builds `count` reviews that depend only on the index, so every run measures the same content.
std::vector<corvane::AppFiguresReview> reviews(std::int64_t count) {
  std::vector<corvane::AppFiguresReview> list;
  for (std::int64_t i = 0; i < count; ++i) {
    // The rating cycles through 1 to 5 and the day through 10 to 27, so the day always has two
    // digits: i = 17 gives 27, i = 18 gives 10 again.
    list.push_back({"author " + std::to_string(i), "title",
                    "Review number " + std::to_string(i) +
                        ": a fine application that I use every day for my notes and lists.",
                    std::to_string(1 + i % 5), "2026-02-" + std::to_string(10 + i % 18), i});
  }
  return list;
}

void DevMessageScreen(benchmark::State& state) {
  // The main screen is shared state, set before the controller and the renderer format are made.
  // The renderer below repeats the 390 x 844 size, so the two must change together.
  platform::UIScreen::mainScreen()->setBounds({0, 0, 390, 844});
  platform::UIScreen::mainScreen()->setScale(3);
  auto hosting = platform::swiftui::UIHostingController::make(corvane::DevMessageView());
  hosting->placedRoot();
  hosting->rootView().as<corvane::DevMessageView>()->reviews.setWrappedValue(
      reviews(state.range(0)));
  // Drains work queued on the main run loop before timing starts, so the first iteration does not
  // pay for it.
  platform::RunLoop::main().runUntilIdle();
  auto format = platform::UIGraphicsImageRendererFormat::defaultFormat();
  auto renderer = platform::UIGraphicsImageRenderer::make({390, 844}, format);
  std::size_t built = 0;
  for (auto _ : state) {
    hosting->refresh();  // evaluate the screen and lay it out
    auto image = renderer->imageWithActions([&](platform::UIGraphicsImageRendererContext& context) {
      hosting->drawInContext(context.CGContext());
    });
    benchmark::DoNotOptimize(image);
    // Overwritten on each pass, so the counter reports the last layout, not a sum.
    built = hosting->currentLayout().builtLazyChildren();
  }
  state.counters["cards_built"] = static_cast<double>(built);
}
// The argument is the number of reviews; comparing cards_built between both runs shows whether
// building stays lazy.
BENCHMARK(DevMessageScreen)->Arg(20)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
