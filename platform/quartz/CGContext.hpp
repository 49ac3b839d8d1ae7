#pragma once

#include <optional>
#include <vector>

#include "platform/quartz/CGGeometry.hpp"

#include "platform/quartz/CGColor.hpp"

// The drawing backend is cairo; its context type is named here without pulling cairo's header
// into every user of the platform.
typedef struct _cairo cairo_t;

namespace platform {

// A drawing destination: the platform's graphics context, backed by a cairo context.
//
// A CGContext does not own the cairo context it draws into; whoever made it (an image renderer,
// a test) keeps that alive for as long as the CGContext is used. Coordinates are in points with the
// origin at the top left and y growing downwards, as UIKit's contexts have them. Graphics state
// (transform, clip, fill colour, alpha) is saved and restored as a stack.
class CGContext {
 public:
  explicit CGContext(cairo_t* cairo);
  CGContext(const CGContext&) = delete;
  CGContext& operator=(const CGContext&) = delete;

  // The cairo context underneath, for the drawing backend (layers, text, images).
  cairo_t* cairo() const { return cairo_; }

  // Pushes a copy of the graphics state; restoreGState pops it. Unbalanced restores are ignored.
  void saveGState();
  void restoreGState();

  // Changes the current transform (applies to everything drawn afterwards). A NaN or infinite
  // amount, or a scale of 0, leaves nothing visible: later drawing is clipped away until the
  // matching restoreGState.
  void translateCTM(double tx, double ty);
  void scaleCTM(double sx, double sy);

  // The colour used by fill operations (black until set).
  void setFillColor(const CGColor& color);
  // A global alpha multiplied into every later fill (1 until set; clamped to 0...1, NaN is 0).
  void setAlpha(double alpha);

  // Fills `rect` with the fill colour.
  void fillRect(const CGRect& rect);
  // Makes every pixel of `rect` fully transparent.
  void clearRect(const CGRect& rect);
  // Restricts later drawing to `rect` (intersected with the current clip).
  void clipToRect(const CGRect& rect);

 private:
  void clipAway();

  cairo_t* cairo_;
  struct State {
    CGColor fill = CGColor::gray(0.0, 1.0);
    double alpha = 1.0;
  };
  State state_;
  std::vector<State> stack_;
};

// Sets cairo's source to `color`, premultiplying nothing (cairo takes straight alpha). Pattern
// colours have no channel values and paint nothing (a fully transparent source).
void setCairoSourceColor(cairo_t* cairo, const CGColor& color, double extraAlpha = 1.0);

// The part of `rect` (standardised, in user space) that can show through cairo's current clip,
// with a margin; absent when `rect` is NaN or infinite. Cairo keeps device coordinates in 24.8
// fixed point, which wraps around beyond about 8 million pixels, so rectangles are cut to this
// before they become paths.
std::optional<CGRect> cairoVisibleRect(cairo_t* cairo, const CGRect& rect);

}  // namespace platform
