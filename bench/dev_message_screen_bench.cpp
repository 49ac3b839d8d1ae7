// The developer message screen at 390 x 844 points, scale 3 (1170 x 2532 pixels):
// - DevMessageFrame/<reviews>/<end>: one whole frame (evaluate, lay out, draw) with the list at
//   its top (end 0) or scrolled to its end (end 1); only the visible cards are built.
// - DevMessageRefresh/<reviews>: the refresh alone (evaluate and lay out).
// - CairoPangoFloor: the same frame's drawing operations (fills, clips, strokes, text layouts)
//   made with cairo and pango directly, nothing else: what any engine must pay at least.
// - HugeReview: a frame whose first review is 10 MB of text.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "Corvane/devmessage/DevMessageView.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/swiftui/Color.hpp"
#include "platform/swiftui/Image.hpp"
#include "platform/swiftui/NodeModifiers.hpp"
#include "platform/swiftui/Shape.hpp"
#include "platform/swiftui/Text.hpp"
#include "platform/swiftui/UIHostingController.hpp"
#include "platform/swiftui/ViewLayout.hpp"
#include "platform/swiftui/layout/CairoPainting.hpp"
#include "platform/uikit/UIGraphicsImageRenderer.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIView.hpp"

namespace {

namespace ui = platform::swiftui;

// Builds the same list for the same arguments, so runs can be compared. A nonzero `firstLength`
// replaces only the first review's text, with exactly that many bytes; with the default of 0 every
// text is one short sentence.
std::vector<corvane::AppFiguresReview> reviews(std::int64_t count, std::size_t firstLength = 0) {
  std::vector<corvane::AppFiguresReview> list;
  for (std::int64_t i = 0; i < count; ++i) {
    std::string text = "Review number " + std::to_string(i) +
                       ": a fine application that I use every day for my notes and lists.";
    if (i == 0 && firstLength > 0) {
      text.assign(firstLength, 'w');
      // Puts a space at 7, 15, 23 and so on, giving seven-letter words: the long text can wrap
      // between words as prose does, rather than being one unbreakable run.
      for (std::size_t k = 7; k < text.size(); k += 8) text[k] = ' ';
    }
    // The remainders keep the fields in range for any count: the fourth runs from "1" to "5" and
    // the day from 10 to 27, always two digits. For i = 19 they are "5" and "2026-02-11".
    list.push_back({"author " + std::to_string(i), "title", std::move(text),
                    std::to_string(1 + i % 5), "2026-02-" + std::to_string(10 + i % 18), i});
  }
  return list;
}

// A hosting controller showing the screen with `count` reviews, scrolled to the top or the end.
std::shared_ptr<ui::UIHostingController> screen(std::int64_t count, bool atEnd,
                                                std::size_t firstLength = 0) {
  platform::UIScreen::mainScreen()->setBounds({0, 0, 390, 844});
  platform::UIScreen::mainScreen()->setScale(3);
  auto hosting = ui::UIHostingController::make(corvane::DevMessageView());
  hosting->placedRoot();
  hosting->rootView().as<corvane::DevMessageView>()->reviews.setWrappedValue(
      reviews(count, firstLength));
  // Lets work queued on the main run loop by the new list finish here, during setup, rather than
  // inside a benchmark's timed loop.
  platform::RunLoop::main().runUntilIdle();
  // Scrolling to the end twice: the second time with the heights measured on the way.
  for (int i = 0; atEnd && i < 2; ++i) hosting->setScrollOffset({0, 1e12});
  return hosting;
}

std::shared_ptr<platform::UIGraphicsImageRenderer> renderer() {
  auto format = platform::UIGraphicsImageRendererFormat::defaultFormat();
  // At scale 3 the 390 x 844 points come to 1170 x 2532 pixels, the size of the surface that
  // CairoPangoFloor paints, so the two figures cover the same area.
  format->setScale(3);
  return platform::UIGraphicsImageRenderer::make({390, 844}, format);
}

// `range(0)` is the number of reviews and `range(1)` chooses the scroll position. The controller
// and renderer are made once, outside the timed loop, so filling the list and scrolling are not
// measured.
void DevMessageFrame(benchmark::State& state) {
  auto hosting = screen(state.range(0), state.range(1) != 0);
  auto draw = renderer();
  for (auto _ : state) {
    hosting->refresh();  // evaluate the screen and lay it out
    auto image = draw->imageWithActions([&](platform::UIGraphicsImageRendererContext& context) {
      hosting->drawInContext(context.CGContext());
    });
    benchmark::DoNotOptimize(image);
  }
  // Read after the loop, so it describes the last layout. Comparing it between 20 and 10000
  // reviews shows whether the number of cards built depends on the length of the list.
  state.counters["cards_built"] = static_cast<double>(hosting->currentLayout().builtLazyChildren());
}
BENCHMARK(DevMessageFrame)
    ->Args({20, 0})
    ->Args({20, 1})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

void DevMessageRefresh(benchmark::State& state) {
  auto hosting = screen(state.range(0), false);
  for (auto _ : state) hosting->refresh();
}
BENCHMARK(DevMessageRefresh)->Arg(20)->Arg(100000)->Unit(benchmark::kMillisecond);

// The list stays at its top, where the long review comes first. The count of three iterations is
// fixed so that the library does not choose its own for such a heavy frame.
void HugeReview(benchmark::State& state) {
  auto hosting = screen(20, false, 10'000'000);
  auto draw = renderer();
  for (auto _ : state) {
    hosting->refresh();
    auto image = draw->imageWithActions([&](platform::UIGraphicsImageRendererContext& context) {
      hosting->drawInContext(context.CGContext());
    });
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(HugeReview)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- the floor ---------------------------------------------------------------------------------

// One drawing operation of a frame, in points.
struct Fill {
  platform::CGRect rect;
  ui::Color::Resolved color;
};
struct FillPath {
  ui::ShapePath path;
  ui::Color::Resolved color;
};
struct Clip {
  ui::ShapePath path;  // empty: restore
};
struct Symbol {
  platform::CGRect box;
  ui::Color::Resolved color;
};
struct TextRun {
  std::string text;
  platform::TextFont font;
  // The width proposed to the text, not the width it took up; 0 means none was proposed, and
  // `replay` then leaves the lines unwrapped.
  double width;
  platform::CGPoint origin;
  ui::Color::Resolved color;
};
using Operation = std::variant<Fill, FillPath, Clip, Symbol, TextRun>;

// The operations the engine's frame draws, read from its laid-out tree once.
void record(const ui::PlacedView& e, std::vector<Operation>& out) {
  // Returning here drops the whole subtree below a mask or an entry without a node, not just the
  // entry itself.
  if (!e.node || e.role == ui::PlacedView::Role::mask) return;
  const auto* clip = dynamic_cast<const ui::ClipShapeModifier*>(e.modifier());
  const auto* shape = clip ? dynamic_cast<const ui::Shape*>(&clip->shape.wrapped()) : nullptr;
  // Opens the clip before the view's own content and its children are recorded, so that it covers
  // both. The empty `Clip` pushed at the end closes it, and nested clips therefore pair up like
  // brackets.
  if (shape) out.push_back(Clip{shape->path(e.frame)});
  // Entries at other levels add no content of their own, only a clip if they have one and whatever
  // their children record.
  if (e.level == 0) {
    if (const auto* color = e.node->sourceAs<ui::Color>()) {
      out.push_back(Fill{e.frame, color->resolve()});
    } else if (const auto* s = e.node->sourceAs<ui::Shape>()) {
      out.push_back(FillPath{s->path(e.frame), s->fillColor()->resolve()});
    } else if (const auto* image = e.node->sourceAs<ui::Image>()) {
      out.push_back(Symbol{e.frame, image->foreground().resolve()});
    } else if (const auto* text = e.node->sourceAs<ui::Text>()) {
      out.push_back(TextRun{text->content(), text->textFont(), e.proposal.width.value_or(0),
                            e.frame.origin, text->foreground().resolve()});
    }
  }
  for (const auto& child : e.children) record(child, out);
  if (shape) out.push_back(Clip{});
}

void setColor(cairo_t* cairo, const ui::Color::Resolved& c) {
  cairo_set_source_rgba(cairo, c.red, c.green, c.blue, c.opacity);
}

// Works in points and relies on the order `record` produced: later operations paint over earlier
// ones, and each clip's save needs its matching restore.
void replay(cairo_t* cairo, const std::vector<Operation>& operations) {
  for (const auto& operation : operations) {
    if (const auto* fill = std::get_if<Fill>(&operation)) {
      setColor(cairo, fill->color);
      cairo_rectangle(cairo, fill->rect.origin.x, fill->rect.origin.y, fill->rect.size.width,
                      fill->rect.size.height);
      cairo_fill(cairo);
    } else if (const auto* path = std::get_if<FillPath>(&operation)) {
      setColor(cairo, path->color);
      ui::setPath(cairo, path->path);
      cairo_fill(cairo);
    } else if (const auto* clip = std::get_if<Clip>(&operation)) {
      if (clip->path.elements.empty()) {
        cairo_restore(cairo);
      } else {
        // A cairo clip can only be narrowed by further clipping, so the state is saved first and
        // the restore brings the wider clip back.
        cairo_save(cairo);
        ui::setPath(cairo, clip->path);
        cairo_clip(cairo);
      }
    } else if (const auto* symbol = std::get_if<Symbol>(&operation)) {
      // A five-pointed star, filled and outlined: one fill and one stroke.
      double cx = symbol->box.origin.x + symbol->box.size.width / 2;
      double cy = symbol->box.origin.y + symbol->box.size.height / 2;
      // Half the shorter side, so the star's points stay inside a box that is not square.
      double r = std::min(symbol->box.size.width, symbol->box.size.height) / 2;
      cairo_new_path(cairo);
      for (int i = 0; i < 10; ++i) {
        // Starts straight up, since y grows downwards, and turns 36 degrees a step, alternating
        // the full and half radius. With r = 10, the first point is 10 above the centre and the
        // second lies 5 from it, at -54 degrees.
        double angle = -M_PI / 2 + i * M_PI / 5, radius = i % 2 == 0 ? r : r / 2;
        cairo_line_to(cairo, cx + radius * std::cos(angle), cy + radius * std::sin(angle));
      }
      cairo_close_path(cairo);
      setColor(cairo, symbol->color);
      // Keeps the path for the stroke below; a plain `cairo_fill` would clear it and leave nothing
      // to outline.
      cairo_fill_preserve(cairo);
      cairo_set_line_width(cairo, r * 0.12);
      cairo_stroke(cairo);
    } else if (const auto* text = std::get_if<TextRun>(&operation)) {
      PangoLayout* layout = pango_cairo_create_layout(cairo);
      PangoFontDescription* font = pango_font_description_new();
      pango_font_description_set_family(font, text->font.family.c_str());
      // An absolute size is in the context's own units, not scaled by the font map's resolution.
      // Pango counts in 1/1024 units, so a size of 17 is passed as 17408.
      pango_font_description_set_absolute_size(font, text->font.size * PANGO_SCALE);
      pango_font_description_set_weight(font, static_cast<PangoWeight>(text->font.weight));
      pango_layout_set_font_description(layout, font);
      // Without a usable width the layout keeps its default of no wrapping. The finite check also
      // matters for the cast, as converting infinity to int is undefined.
      if (text->width > 0 && std::isfinite(text->width)) {
        pango_layout_set_width(layout, static_cast<int>(text->width * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
      }
      pango_layout_set_text(layout, text->text.c_str(), static_cast<int>(text->text.size()));
      setColor(cairo, text->color);
      cairo_move_to(cairo, text->origin.x, text->origin.y);
      pango_cairo_show_layout(cairo, layout);
      // The layout took its own copy of the description, so both can be released here. They are
      // made anew for each text in each frame, which makes shaping and line breaking part of the
      // measured floor.
      pango_font_description_free(font);
      g_object_unref(layout);
    }
  }
}

void CairoPangoFloor(benchmark::State& state) {
  auto hosting = screen(state.range(0), false);
  std::vector<Operation> operations;
  // The tree is walked once before timing, so the loop pays only for the cairo and pango calls.
  record(hosting->placedRoot(), operations);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1170, 2532);
  for (auto _ : state) {
    cairo_t* cairo = cairo_create(surface);
    // Maps the recorded points onto pixels. The context is new in each iteration, so the scale
    // does not build up from frame to frame.
    cairo_scale(cairo, 3, 3);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    // Covers the previous iteration's frame, since the surface is reused.
    cairo_paint(cairo);
    replay(cairo, operations);
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
  }
  cairo_surface_destroy(surface);
  std::size_t texts = 0, clips = 0, symbols = 0;
  for (const auto& operation : operations) {
    texts += std::holds_alternative<TextRun>(operation);
    clips += std::holds_alternative<Clip>(operation);
    symbols += std::holds_alternative<Symbol>(operation);
  }
  state.counters["texts"] = static_cast<double>(texts);
  // Each clip is recorded as two operations, its start and its end: 40 entries mean 20 clips.
  state.counters["clips"] = static_cast<double>(clips / 2);
  state.counters["symbols"] = static_cast<double>(symbols);
}
BENCHMARK(CairoPangoFloor)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
