/*
 * Turns runs of text into a Pango layout and copies the resulting line rectangles, baselines and
 * size into plain members, so measuring afterwards needs neither Pango nor a lock. Building,
 * drawing and freeing do touch Pango: the constructors, the destructor, move assignment and draw
 * take one process-wide mutex, while build and the helpers under it expect it to be held. The
 * mutex is not recursive, so code holding it must not make, draw or destroy another layout. Sizes,
 * colours and text are brought into range before they reach Pango or cairo.
 */
#include "platform/quartz/TextLayout.hpp"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <mutex>

#include "platform/quartz/CGContext.hpp"

namespace platform {

namespace {

// Pango's font maps and contexts are not thread-safe: every use of them goes through this lock.
std::mutex& textMutex() {
  static std::mutex mutex;
  return mutex;
}

// Exactly the files of the fonts-dejavu-core package, and the colour emoji font of
// fonts-noto-color-emoji for the characters DejaVu lacks: fonts of other packages that a machine
// may have (the extra DejaVu faces included) would change which face a text gets.
constexpr std::array<const char*, 7> kFontFiles{
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
    "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
};

// Rendering settings fixed in the configuration itself, so no user or system configuration file
// takes part; a slant is synthesised for italic text (the core package has no italic faces),
// DejaVu Sans stands in for any family it does not have, and the bitmap emoji are scaled to the
// size asked for (their strikes are 109 pixels high).
constexpr const char* kFontConfiguration = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <match target="pattern">
    <edit name="family" mode="append_last"><string>DejaVu Sans</string></edit>
    <edit name="hinting" mode="assign"><bool>false</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintnone</const></edit>
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="rgba" mode="assign"><const>none</const></edit>
    <edit name="lcdfilter" mode="assign"><const>lcdnone</const></edit>
    <edit name="autohint" mode="assign"><bool>false</bool></edit>
  </match>
  <match target="font">
    <test name="slant" compare="eq"><const>roman</const></test>
    <test target="pattern" name="slant" compare="not_eq"><const>roman</const></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name>
        <matrix><double>1</double><double>0.2</double><double>0</double><double>1</double></matrix>
      </times>
    </edit>
    <edit name="slant" mode="assign"><const>oblique</const></edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <edit name="pixelsizefixupfactor" mode="assign">
      <divide><name target="pattern">pixelsize</name><name target="font">pixelsize</name></divide>
    </edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name>
        <matrix><name>pixelsizefixupfactor</name><double>0</double>
                <double>0</double><name>pixelsizefixupfactor</name></matrix>
      </times>
    </edit>
    <edit name="size" mode="assign">
      <divide><name>size</name><name>pixelsizefixupfactor</name></divide>
    </edit>
  </match>
</fontconfig>
)";

// The one pinned font map and the context every layout is made in. Built once; lives for the
// process.
PangoContext* sharedContext() {
  // The initialiser runs once, on the first non-empty layout, whose constructor already holds
  // textMutex.
  static PangoContext* context = [] {
    // Pango's font map initialises fontconfig's default configuration on a thread of its own;
    // done here first, that thread finds it ready and touches nothing the text layer uses.
    FcInit();
    FcConfig* config = FcConfigCreate();
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kFontConfiguration),
                                   FcTrue);
    // These are added as application fonts. A file that is missing adds no face, and loading goes
    // on with the rest.
    for (const char* file : kFontFiles) {
      FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file));
    }
    // The configuration names no font directories, so this step brings in no system fonts.
    FcConfigBuildFonts(config);
    // The FreeType kind is asked for by name because the cast below needs a fontconfig-based map,
    // which a platform's default font map need not be.
    PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
    FcConfigDestroy(config);  // the font map holds its own reference
    PangoContext* made = pango_font_map_create_context(map);
    g_object_unref(map);  // the context holds the map

    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    // Hinted metrics would round advances to whole pixels, which would work against the fractional
    // glyph positions set below.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(made, options);
    cairo_font_options_destroy(options);
    // Glyph positions stay fractional, so a text measures the same at every scale.
    pango_context_set_round_glyph_positions(made, FALSE);
    return made;
  }();
  return context;
}

constexpr double kMaximumFontSize = 4096;

// Negative, NaN and infinite sizes become 0, and larger ones stop at the maximum. 4096 *
// PANGO_SCALE (1024) is 4194304, well inside the int that Pango keeps sizes in.
double usableFontSize(double size) {
  if (!std::isfinite(size) || size < 0) return 0;
  return std::min(size, kMaximumFontSize);
}

// The caller owns the result and must free it with pango_font_description_free.
PangoFontDescription* describe(const TextFont& font) {
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description,
                                    font.family.empty() ? "DejaVu Sans" : font.family.c_str());
  // An absolute size is in device units, which keeps the font map's resolution out of the result:
  // size 17 is stored as 17 * 1024 = 17408.
  pango_font_description_set_absolute_size(description, usableFontSize(font.size) * PANGO_SCALE);
  pango_font_description_set_weight(description,
                                    static_cast<PangoWeight>(std::clamp(font.weight, 100, 1000)));
  pango_font_description_set_style(description,
                                   font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return description;
}

// Maps 0...1 to Pango's 16-bit colour range, clamping what lies outside; 0.5 gives 32767.5, which
// rounds to 32768.
guint16 channel16(double value) {
  double unit = value >= 0 ? std::min(value, 1.0) : 0.0;  // NaN counts as 0
  return static_cast<guint16>(std::lround(unit * 65535));
}

// Clamps to 0...1 for cairo. A NaN fails the comparison and so becomes 0.
double unitOf(double value) { return value >= 0 ? std::min(value, 1.0) : 0.0; }

std::string validUTF8(const std::string& text) {
  // With an explicit length, an embedded NUL byte counts as invalid too. It is therefore replaced
  // like any other bad byte and cannot end the text early when the C string is copied below.
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string result(valid);
  g_free(valid);
  return result;
}

// Converts Pango's integer units to points: 1536 units are 1.5 points.
double points(int pangoUnits) { return static_cast<double>(pangoUnits) / PANGO_SCALE; }

bool truncates(TextLineBreakMode mode) {
  return mode == TextLineBreakMode::truncateHead || mode == TextLineBreakMode::truncateTail ||
         mode == TextLineBreakMode::truncateMiddle;
}

PangoEllipsizeMode ellipsizeMode(TextLineBreakMode mode) {
  switch (mode) {
    case TextLineBreakMode::truncateHead:
      return PANGO_ELLIPSIZE_START;
    case TextLineBreakMode::truncateMiddle:
      return PANGO_ELLIPSIZE_MIDDLE;
    case TextLineBreakMode::truncateTail:
      return PANGO_ELLIPSIZE_END;
    default:
      return PANGO_ELLIPSIZE_NONE;
  }
}

}  // namespace

// Keeps Pango's types out of the header. The line pointers are borrowed and stay good only while
// the layout is unchanged, and the destructor releases a Pango object, so it must run with
// textMutex held.
struct TextLayout::Pango {
  PangoLayout* layout = nullptr;
  std::vector<PangoLayoutLine*> lines;  // the shown lines, owned by the layout
  ~Pango() {
    if (layout) g_object_unref(layout);
  }
};

// Wraps the text in a single run without a colour, so it takes the colour given to draw. Locking
// is left to the constructor it delegates to.
TextLayout::TextLayout(const std::string& text, const TextFont& font,
                       const TextLayoutOptions& options)
    : TextLayout(std::vector<TextRun>{TextRun{text, font, std::nullopt}}, options) {}

TextLayout::TextLayout(const std::vector<TextRun>& runs, const TextLayoutOptions& options)
    : options_(options) {
  std::lock_guard lock(textMutex());
  build(runs);
}

// The layout is released in the body because the members are destroyed after it, when the lock
// would be gone. Empty and moved-from layouts hold nothing of Pango's and skip the lock.
TextLayout::~TextLayout() {
  if (!pango_) return;
  std::lock_guard lock(textMutex());
  pango_.reset();
}

// Moving hands over pointers and makes no Pango call, so it needs no lock. The source is left with
// a null pango_, which its destructor and draw both check for.
TextLayout::TextLayout(TextLayout&&) noexcept = default;

TextLayout& TextLayout::operator=(TextLayout&& other) noexcept {
  if (this == &other) return *this;
  // The old layout is freed here, under the lock; left to the move of pango_ below, it would be
  // freed without it.
  if (pango_) {
    std::lock_guard lock(textMutex());
    pango_.reset();
  }
  options_ = other.options_;
  pango_ = std::move(other.pango_);
  lines_ = std::move(other.lines_);
  baselines_ = std::move(other.baselines_);
  size_ = other.size_;
  firstBaseline_ = other.firstBaseline_;
  return *this;
}

// Runs once per object, from the constructor, with textMutex held and the members still empty. It
// joins the runs, configures the layout, applies the line limit, and last copies out the lines.
// Changing a layout setting after the lines are collected would leave the stored pointers
// dangling.
void TextLayout::build(const std::vector<TextRun>& runs) {
  std::string text;
  PangoAttrList* attributes = pango_attr_list_new();
  for (const auto& run : runs) {
    std::string piece = validUTF8(run.text);
    if (piece.empty()) continue;
    // Attribute ranges are byte offsets into the joined text, so they are taken after validation,
    // which can change a run's length. If the first run is a two-byte character, it covers 0 to 2
    // and the next run starts at 2.
    auto start = static_cast<guint>(text.size());
    text += piece;
    auto end = static_cast<guint>(text.size());
    auto add = [&](PangoAttribute* attribute) {
      attribute->start_index = start;
      attribute->end_index = end;
      // The list takes ownership of the attribute, so it is not freed here.
      pango_attr_list_insert(attributes, attribute);
    };
    PangoFontDescription* description = describe(run.font);
    add(pango_attr_font_desc_new(description));
    pango_font_description_free(description);
    if (run.color) {
      add(pango_attr_foreground_new(channel16(run.color->red), channel16(run.color->green),
                                    channel16(run.color->blue)));
      // Pango reads an alpha of 0 as unset, which would let a fully transparent run show; 1 out of
      // 65535 is the nearest value that still counts.
      add(pango_attr_foreground_alpha_new(std::max<guint16>(channel16(run.color->alpha), 1)));
    }
  }
  // Without text no layout is made: pango_ stays null, there are no lines, and all measurements
  // stay 0.
  if (text.empty()) {
    pango_attr_list_unref(attributes);
    return;
  }

  pango_ = std::make_unique<Pango>();
  PangoLayout* layout = pango_layout_new(sharedContext());
  // Stored at once, so that the Pango struct owns the layout from here on.
  pango_->layout = layout;
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
  if (!runs.empty()) {
    // The first run's font, even if that run has no text, is the layout's default; the attributes
    // override it for the ranges they cover.
    PangoFontDescription* description = describe(runs.front().font);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
  }

  const bool hasWidth = std::isfinite(options_.widthLimit) && options_.widthLimit > 0;
  // The cap keeps the conversion to Pango units inside an int: 1e6 * 1024 is 1024000000, below the
  // limit of 2147483647.
  const double width = hasWidth ? std::min(options_.widthLimit, 1e6) : 0;
  const TextLineBreakMode mode = options_.lineBreakMode;
  // In clip mode the layout gets no width, so Pango breaks at paragraph ends alone; the width is
  // used further down to align the lines.
  if (hasWidth && mode != TextLineBreakMode::clip) {
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(
        layout, mode == TextLineBreakMode::charWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
  }
  if (std::isfinite(options_.lineSpacing) && options_.lineSpacing > 0) {
    pango_layout_set_spacing(layout,
                             static_cast<int>(std::min(options_.lineSpacing, 1e4) * PANGO_SCALE));
  }
  switch (options_.alignment) {
    case TextAlignment::left:
      // With automatic direction on, Pango swaps left and right for right-to-left paragraphs.
      // Turning it off makes left and right literal; natural and justified keep the swap.
      pango_layout_set_auto_dir(layout, FALSE);
      pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
      break;
    case TextAlignment::center:
      pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
      break;
    case TextAlignment::right:
      pango_layout_set_auto_dir(layout, FALSE);
      pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
      break;
    case TextAlignment::natural:
      pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);  // flipped for right-to-left text
      break;
    case TextAlignment::justified:
      pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
      pango_layout_set_justify(layout, TRUE);
      break;
  }

  // Zero and negative limits become INT_MAX, so the comparisons below need no special case.
  const int maximum = options_.maximumLines > 0 ? options_.maximumLines : INT_MAX;
  if (hasWidth && truncates(mode)) {
    // Lines wrap freely; when more lines than allowed come out, the layout is cut at the bottom
    // of the last allowed line, which makes pango put the ellipsis into that line.
    pango_layout_set_ellipsize(layout, ellipsizeMode(mode));
    // With ellipsizing on and no height set, Pango would cut each paragraph to one line. A huge
    // height lets the text wrap in full so that its lines can be counted.
    pango_layout_set_height(layout, INT_MAX);
    if (pango_layout_get_line_count(layout) > maximum) {
      PangoLayoutIter* iter = pango_layout_get_iter(layout);
      // The iterator starts on the first line, so a limit of 3 takes two steps to reach the third.
      for (int i = 1; i < maximum; ++i) pango_layout_iter_next_line(iter);
      int top = 0, bottom = 0;
      pango_layout_iter_get_line_yrange(iter, &top, &bottom);
      pango_layout_iter_free(iter);
      pango_layout_set_height(layout, bottom + 1);
    }
  }

  // Collect the shown lines with their places.
  std::vector<PangoRectangle> logical;
  // A new iterator is needed because setting the height makes Pango lay the text out again.
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    // This is where surplus lines are dropped in modes without an ellipsis, and in the truncating
    // modes when no width is set.
    if (static_cast<int>(pango_->lines.size()) >= maximum) break;
    PangoRectangle rect;
    pango_layout_iter_get_line_extents(iter, nullptr, &rect);
    logical.push_back(rect);
    baselines_.push_back(points(pango_layout_iter_get_baseline(iter)));
    // The read-only form passes no ownership; the line still belongs to the layout.
    pango_->lines.push_back(pango_layout_iter_get_line_readonly(iter));
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);

  double widest = 0;
  for (const auto& rect : logical) widest = std::max(widest, points(rect.width));
  // Without a width pango aligns within the widest line; clipped lines have no pango width, so
  // they are aligned here within the box.
  const double box = mode == TextLineBreakMode::clip && hasWidth ? width : widest;
  for (std::size_t i = 0; i < logical.size(); ++i) {
    double x = points(logical[i].x);
    if (mode == TextLineBreakMode::clip) {
      double room = box - points(logical[i].width);
      // Pango's own swap for right-to-left text does not see this box, so natural alignment looks
      // up the line's direction itself.
      bool rightToLeft = pango_->lines[i]->resolved_dir == PANGO_DIRECTION_RTL;
      switch (options_.alignment) {
        case TextAlignment::center:
          x = room / 2;
          break;
        case TextAlignment::right:
          x = room;
          break;
        case TextAlignment::natural:
          x = rightToLeft ? room : 0;
          break;
        default:
          x = 0;
      }
    }
    lines_.push_back(
        CGRect{x, points(logical[i].y), points(logical[i].width), points(logical[i].height)});
  }
  // A Pango layout has at least one line and the limit is at least 1, so back() and front() have
  // an element to return.
  const CGRect& last = lines_.back();
  // The width leaves out the alignment offset: one 40-point line centred in 100 points has its
  // rectangle at x = 30, yet the size is 40 wide.
  size_ = CGSize{widest, last.origin.y + last.size.height};
  firstBaseline_ = baselines_.front();
}

// Draws line by line instead of the layout as a whole, which leaves out lines past the limit and
// honours the x positions worked out in build. Empty and moved-from layouts and non-finite origins
// draw nothing.
void TextLayout::draw(CGContext& context, CGPoint origin, const TextColor& color) const {
  if (!pango_ || !std::isfinite(origin.x) || !std::isfinite(origin.y)) return;
  std::lock_guard lock(textMutex());
  cairo_t* cairo = context.cairo();
  cairo_save(cairo);
  cairo_set_source_rgba(cairo, unitOf(color.red), unitOf(color.green), unitOf(color.blue),
                        unitOf(color.alpha));
  for (std::size_t i = 0; i < pango_->lines.size(); ++i) {
    // Pango places a line by its left edge and baseline, so y comes from the baseline and not from
    // the top of the line's rectangle.
    cairo_move_to(cairo, origin.x + lines_[i].origin.x, origin.y + baselines_[i]);
    pango_cairo_show_layout_line(cairo, pango_->lines[i]);
  }
  cairo_restore(cairo);
}

// Takes no lock itself, because the overload it calls does and the mutex cannot be taken twice.
void TextLayout::draw(CGContext& context, CGPoint origin, const CGColor& color) const {
  auto rgba = color.rgba();
  if (!rgba) return;
  draw(context, origin, TextColor{rgba->red, rgba->green, rgba->blue, rgba->alpha});
}

void TextLayout::drawInRect(CGContext& context, const CGRect& rect, const TextColor& color) const {
  context.saveGState();
  context.clipToRect(rect);
  // A negative size would put the origin at the wrong corner: (100, 50, -80, 20) has its top left
  // at (20, 50).
  CGRect r = CGRectStandardize(rect);
  draw(context, r.origin, color);
  context.restoreGState();
}

// Lays out a one-letter text and reads its height. Each call does a full build under the lock, and
// nothing is cached.
double TextLayout::lineHeight(const TextFont& font) { return TextLayout("X", font).size().height; }

}  // namespace platform
