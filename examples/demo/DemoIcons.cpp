/*
 * Keeps one table of alternate icons and derives both outputs from it: the Info.plist declaration
 * lists every entry, while preview files are drawn only for entries marked as having one. A
 * declared icon can therefore lack a picture, as Paper does.
 */
#include "DemoIcons.hpp"

#include <cairo.h>

namespace demo::DemoIcons {

namespace {

constexpr int kPreviewPixels = 180;

// A note page on a diagonal gradient: the application's mark in the icon's colours.
void drawPreview(cairo_t* cr, const Icon& icon) {
  const double side = kPreviewPixels;
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, side, side);
  cairo_pattern_add_color_stop_rgb(gradient, 0, icon.top[0], icon.top[1], icon.top[2]);
  cairo_pattern_add_color_stop_rgb(gradient, 1, icon.bottom[0], icon.bottom[1], icon.bottom[2]);
  cairo_set_source(cr, gradient);
  cairo_paint(cr);
  cairo_pattern_destroy(gradient);

  // These fixed coordinates centre the page on the 180-pixel side: 48 + 84 + 48 and 36 + 108 + 36.
  // They do not follow kPreviewPixels if it changes.
  const double left = 48, top = 36, width = 84, height = 108, radius = 10;
  // The four arcs run clockwise from the top right corner; cairo joins each to the next with a
  // straight edge.
  cairo_new_sub_path(cr);
  cairo_arc(cr, left + width - radius, top + radius, radius, -1.5707963, 0);
  cairo_arc(cr, left + width - radius, top + height - radius, radius, 0, 1.5707963);
  cairo_arc(cr, left + radius, top + height - radius, radius, 1.5707963, 3.1415927);
  cairo_arc(cr, left + radius, top + radius, radius, 3.1415927, 4.712389);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
  cairo_fill(cr);

  cairo_set_line_width(cr, 6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_source_rgb(cr, icon.bottom[0], icon.bottom[1], icon.bottom[2]);
  for (int line = 0; line < 4; ++line) {
    // The lines lie at y = 64, 82, 100 and 118; the last stops at x = 92 instead of 116.
    const double y = top + 28 + line * 18;
    cairo_move_to(cr, left + 16, y);
    cairo_line_to(cr, left + width - (line == 3 ? 40 : 16), y);
  }
  cairo_stroke(cr);
}

}  // namespace

const std::vector<Icon>& icons() {
  static const std::vector<Icon> all = {
      {"Aurora", true, {0.25, 0.85, 0.75}, {0.45, 0.25, 0.85}},
      {"Ember", true, {1.0, 0.7, 0.2}, {0.85, 0.2, 0.15}},
      {"Midnight", true, {0.2, 0.25, 0.45}, {0.03, 0.03, 0.1}},
      {"Paper", false, {1, 1, 1}, {0.9, 0.9, 0.9}},
  };
  return all;
}

platform::PlistValue bundleIconsDeclaration() {
  platform::PlistValue::Dictionary alternates;
  for (const auto& icon : icons()) {
    // The name is both the key and the only icon file, so names must be unique or a later icon
    // replaces an earlier one.
    alternates[icon.name] = platform::PlistValue(platform::PlistValue::Dictionary{
        {"CFBundleIconFiles", platform::PlistValue(platform::PlistValue::Array{icon.name})}});
  }
  return platform::PlistValue(platform::PlistValue::Dictionary{
      {"CFBundleAlternateIcons", platform::PlistValue(alternates)}});
}

std::vector<std::string> writePreviews(const std::filesystem::path& bundle) {
  std::vector<std::string> written;
  for (const auto& icon : icons()) {
    if (!icon.hasPreview) continue;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPreviewPixels, kPreviewPixels);
    cairo_t* cr = cairo_create(surface);
    drawPreview(cr, icon);
    cairo_destroy(cr);
    const auto path = bundle / (icon.name + "-preview@3x.png");
    // An icon whose file could not be written is left out of the result.
    if (cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS)
      written.push_back(icon.name);
    cairo_surface_destroy(surface);
  }
  return written;
}

}  // namespace demo::DemoIcons
