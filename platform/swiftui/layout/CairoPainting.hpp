#pragma once

// Small cairo steps the drawing kinds share.

#include "platform/swiftui/Color.hpp"
#include "platform/swiftui/ShapePath.hpp"

// cairo's own declaration of its context type, so that this header needs no cairo include.
typedef struct _cairo cairo_t;  // NOLINT: the C library's name

namespace platform::swiftui {

// A colour component or opacity held within 0...1.
double unitInterval(double value);
// Makes `color` (resolved) the source of `cairo`.
void setSourceColor(cairo_t* cairo, const Color& color);
// Replaces the current path of `cairo` with `path`.
void setPath(cairo_t* cairo, const ShapePath& path);
// Whether a frame is finite and within what cairo can draw.
bool isDrawable(const CGRect& frame);

}  // namespace platform::swiftui
