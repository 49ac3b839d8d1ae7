#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/quartz/CGColor.hpp"
#include "platform/quartz/CGGeometry.hpp"

namespace platform {

class CGContext;

// The font a run of text is set in. The family is looked up among the packaged DejaVu fonts
// ("DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"); an unknown family falls back to DejaVu Sans.
// Weights follow the usual 100...900 scale (400 regular, 700 bold); italic is slanted
// synthetically where the family has no italic face.
struct TextFont {
  std::string family = "DejaVu Sans";
  double size = 17;  // points
  int weight = 400;
  bool italic = false;

  friend bool operator==(const TextFont&, const TextFont&) = default;
};

// A colour for text as straight (not premultiplied) sRGB components and alpha, each 0...1.
struct TextColor {
  double red = 0, green = 0, blue = 0, alpha = 1;

  friend bool operator==(const TextColor&, const TextColor&) = default;
};

// One piece of text in one font; a run without a colour of its own takes the colour it is drawn
// with.
struct TextRun {
  std::string text;  // UTF-8; invalid sequences are replaced before layout
  TextFont font;
  std::optional<TextColor> color;
};

// How lines are broken and what happens to text that does not fit.
enum class TextLineBreakMode {
  wordWrap,        // break between words; a word longer than the line breaks between characters
  charWrap,        // break between any two characters
  clip,            // never wrap: each paragraph is one line, cut at the width
  truncateHead,    // wrap like wordWrap; the last line shown starts with an ellipsis
  truncateTail,    // ... ends with an ellipsis
  truncateMiddle,  // ... has an ellipsis in its middle
};

// Where lines sit in the width of the box. `natural` is left for left-to-right text and right for
// right-to-left text; `justified` stretches every line but the last of a paragraph.
enum class TextAlignment { left, center, right, natural, justified };

// How the text is laid out.
struct TextLayoutOptions {
  // The width that lines are broken at and aligned in, in points; 0 or infinity means none (lines
  // break only at line feeds and alignment is within the widest line).
  double widthLimit = 0;
  // The most lines shown; 0 means no limit. Lines beyond are dropped (the truncating modes put an
  // ellipsis in the last line shown).
  int maximumLines = 0;
  TextLineBreakMode lineBreakMode = TextLineBreakMode::wordWrap;
  TextAlignment alignment = TextAlignment::natural;
  // Extra points between two lines (not above the first or below the last).
  double lineSpacing = 0;
};

// Text measured and set in lines: the one text layer under labels, text views and SwiftUI texts,
// so that a string wraps and measures the same everywhere.
//
// A layout is made once from its text and options and then measured and drawn any number of
// times. Fonts come from a pinned font configuration that loads only the DejaVu fonts installed
// by the fonts-dejavu-core package (and the colour emoji of fonts-noto-color-emoji for characters
// DejaVu lacks), with hinting off, greyscale antialiasing and unrounded glyph
// positions, so measurements and pictures are the same on every machine and at every scale.
// Coordinates are points with the origin at the top left of the first line and y growing
// downwards. Layouts may be made, measured and drawn on any thread (text work is serialised
// inside).
class TextLayout {
 public:
  // `text` in one font.
  TextLayout(const std::string& text, const TextFont& font, const TextLayoutOptions& options = {});
  // Runs of text following one another (a run holding "\n" starts a new paragraph).
  explicit TextLayout(const std::vector<TextRun>& runs, const TextLayoutOptions& options = {});
  ~TextLayout();
  TextLayout(TextLayout&&) noexcept;
  TextLayout& operator=(TextLayout&&) noexcept;
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  // The size the shown lines take: the widest line's width and the height from the top of the
  // first line to the bottom of the last one. Empty text has size zero and no lines.
  CGSize size() const { return size_; }
  // The number of lines shown (after the maximum-lines limit).
  int lineCount() const { return static_cast<int>(lines_.size()); }
  // The rectangle of each shown line, placed as it is drawn (alignment included).
  const std::vector<CGRect>& lineRects() const { return lines_; }
  // The distance from the top of the first line to its baseline (0 for empty text).
  double firstBaseline() const { return firstBaseline_; }

  // Draws the shown lines with the top left of the layout at `origin`, in `color` (runs with a
  // colour of their own keep it).
  void draw(CGContext& context, CGPoint origin, const TextColor& color) const;
  // The same in a core-graphics colour (a pattern colour draws nothing).
  void draw(CGContext& context, CGPoint origin, const CGColor& color) const;
  // Draws at the top left of `rect`, clipped to `rect`.
  void drawInRect(CGContext& context, const CGRect& rect, const TextColor& color) const;

  // The height of one line of `font` (its ascent plus its descent), in points.
  static double lineHeight(const TextFont& font);

 private:
  struct Pango;
  void build(const std::vector<TextRun>& runs);

  TextLayoutOptions options_;
  std::unique_ptr<Pango> pango_;
  std::vector<CGRect> lines_;
  std::vector<double> baselines_;
  CGSize size_;
  double firstBaseline_ = 0;
};

}  // namespace platform
