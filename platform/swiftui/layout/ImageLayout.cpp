/*
 * Sizes and paints images, which are either named symbols or bitmaps. A symbol name takes
 * precedence over a bitmap in both sizing and drawing. Symbols go to SymbolShapes with their
 * resolved colour, while bitmaps are painted through cairo, whole at their natural size or, when
 * resizable, as a grid of parts that paintPart places one by one.
 */
#include "platform/swiftui/layout/ImageLayout.hpp"

#include <algorithm>
#include <cmath>

#include <cairo.h>

#include "platform/quartz/CGContext.hpp"
#include "platform/quartz/SymbolShapes.hpp"
#include "platform/swiftui/Image.hpp"
#include "platform/swiftui/ViewLayout.hpp"
#include "platform/swiftui/ViewRenderer.hpp"
#include "platform/swiftui/layout/CairoPainting.hpp"
#include "platform/uikit/UIImage.hpp"

namespace platform::swiftui {

namespace {

// Paints the part `source` of the bitmap (in the image's points) into `target`.
void paintPart(cairo_t* cairo, const UIImage& bitmap, const CGRect& source, const CGRect& target,
               bool tile) {
  // Empty parts are normal here, since absent cap insets give rows and columns of no size. Leaving
  // early also keeps the divisions by the source size below from dividing by zero.
  if (source.size.width <= 0 || source.size.height <= 0 || target.size.width <= 0 ||
      target.size.height <= 0) {
    return;
  }
  double pixelsPerPoint = bitmap.scale() > 0 ? bitmap.scale() : 1;
  cairo_save(cairo);
  // The clip is set before the transforms, while the target is still in the caller's coordinates.
  cairo_rectangle(cairo, target.origin.x, target.origin.y, target.size.width, target.size.height);
  cairo_clip(cairo);
  // Cairo applies the last transform first, so read these upwards: pixels to points, the source's
  // corner to zero, stretch, move to the target. With 2 pixels per point, a source 20 wide
  // starting at 10 and a target 60 wide starting at 100, pixel 40 becomes point 20, then 10, then
  // 30, then 130.
  cairo_translate(cairo, target.origin.x, target.origin.y);
  if (!tile) {
    cairo_scale(cairo, target.size.width / source.size.width,
                target.size.height / source.size.height);
  }
  cairo_translate(cairo, -source.origin.x, -source.origin.y);
  cairo_scale(cairo, 1 / pixelsPerPoint, 1 / pixelsPerPoint);
  cairo_set_source_surface(cairo, bitmap.cairoSurface(), 0, 0);
  // Setting the surface makes a new pattern, so the filter and extend must be set after it.
  cairo_pattern_t* pattern = cairo_get_source(cairo);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
  cairo_pattern_set_extend(pattern, tile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
  cairo_paint(cairo);
  cairo_restore(cairo);
}

void drawBitmap(cairo_t* cairo, const Image& image, const CGRect& frame) {
  const auto& bitmap = image.uiImage();
  if (!bitmap || !bitmap->cairoSurface()) return;
  CGSize natural = bitmap->size();
  if (natural.width <= 0 || natural.height <= 0) return;
  if (!image.isResizable()) {
    // The target uses the natural size and only the frame's origin, so the bitmap is not scaled
    // even if the frame has another size.
    paintPart(cairo, *bitmap, {0, 0, natural.width, natural.height},
              {frame.origin.x, frame.origin.y, natural.width, natural.height}, false);
    return;
  }
  bool tile = image.resizingMode() == ImageResizingMode::tile;
  // Nine parts: the corners keep their size, the edges stretch (or repeat) along themselves and
  // the middle both ways. Insets that do not fit the image or the frame are dropped.
  const EdgeInsets& caps = image.capInsets();
  double left = std::max(0.0, caps.leading), right = std::max(0.0, caps.trailing);
  double top = std::max(0.0, caps.top), bottom = std::max(0.0, caps.bottom);
  // Both insets of an axis go together: 12 and 12 in a frame 20 wide become 0 and 0, leaving the
  // middle column to cover the full width. Without this the destination edges would cross.
  if (left + right >= natural.width || left + right > frame.size.width) left = right = 0;
  if (top + bottom >= natural.height || top + bottom > frame.size.height) top = bottom = 0;
  // Four boundaries per axis enclose three parts; sx and sy cut the bitmap, dx and dy the frame,
  // and equal indices belong together.
  const double sx[4] = {0, left, natural.width - right, natural.width};
  const double sy[4] = {0, top, natural.height - bottom, natural.height};
  const double dx[4] = {frame.origin.x, frame.origin.x + left,
                        frame.origin.x + frame.size.width - right,
                        frame.origin.x + frame.size.width};
  const double dy[4] = {frame.origin.y, frame.origin.y + top,
                        frame.origin.y + frame.size.height - bottom,
                        frame.origin.y + frame.size.height};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      bool stretched = row == 1 || column == 1;
      paintPart(cairo, *bitmap,
                {sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row]},
                {dx[column], dy[row], dx[column + 1] - dx[column], dy[row + 1] - dy[row]},
                tile && stretched);
    }
  }
}

}  // namespace

const ImageLayout& ImageLayout::shared() {
  static const ImageLayout kind;
  return kind;
}

Arrangement ImageLayout::arrange(const LayoutElement& element, const ProposedSize& p,
                                 ViewLayout&) const {
  const Image& image = *element.node->sourceAs<Image>();
  if (!image.symbolName().empty())
    return {Image::symbolSize(image.symbolName(), image.symbolFont()), {}};
  // Without a bitmap the natural size is zero, yet a resizable image still takes the lengths it is
  // offered.
  CGSize natural = image.uiImage() ? image.uiImage()->size() : CGSizeZero;
  if (!image.isResizable()) return {natural, {}};
  return {{p.width.value_or(natural.width), p.height.value_or(natural.height)}, {}};
}

void ImageLayout::draw(const PlacedView& placed, ViewRenderer& renderer) const {
  const Image& image = *placed.node->sourceAs<Image>();
  cairo_t* cairo = renderer.context().cairo();
  CGRect frame = renderer.frameOf(placed);
  if (!image.symbolName().empty()) {
    Color::Resolved c = image.foreground().resolve();
    CGContext& context = renderer.context();
    // A directional symbol (a back chevron) points the other way right to left: mirrored about
    // its own box.
    const bool mirrored = placed.direction == LayoutDirection::rightToLeft &&
                          SymbolShapes::isDirectional(image.symbolName());
    if (mirrored) {
      context.saveGState();
      // Together with the scale this maps x to 2 * origin + width - x. For a frame at 10 and 20
      // wide, 10 becomes 30 and 30 becomes 10, so the symbol stays in its box.
      context.translateCTM(2 * frame.origin.x + frame.size.width, 0);
      context.scaleCTM(-1, 1);
    }
    SymbolShapes::draw(context, image.symbolName(), frame,
                       CGColor::sRGB(unitInterval(c.red), unitInterval(c.green),
                                     unitInterval(c.blue), unitInterval(c.opacity)),
                       image.symbolFont().weight);
    if (mirrored) context.restoreGState();
  } else {
    drawBitmap(cairo, image, frame);
  }
}

}  // namespace platform::swiftui
