/*
 * Turns windows and drawings into images and writes them as PNG files for the demo's sections. A
 * section usually passes the image from drawWindow to writePNG, which reports any failure as an
 * absent path, so callers need no error handling of their own.
 */
#include "DemoPictures.hpp"

#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "platform/quartz/CALayer.hpp"
#include "platform/quartz/CGContext.hpp"
#include "platform/uikit/UIColor.hpp"
#include "platform/uikit/UIGraphicsImageRenderer.hpp"

namespace demo {

using namespace platform;

std::shared_ptr<UIImage> drawWindow(UIWindow& window) {
  // Pending layout is settled first; otherwise the picture could show old frames.
  window.layoutIfNeeded();
  auto format = UIGraphicsImageRendererFormat::defaultFormat();
  format->setScale(2);
  format->setOpaque(true);
  auto renderer = UIGraphicsImageRenderer::make(window.bounds().size, format);
  return renderer->imageWithActions([&window](UIGraphicsImageRendererContext& context) {
    // The format is opaque, so areas the window leaves unpainted need a background. A 360 by 545
    // point window gives 720 by 1090 pixels.
    context.CGContext().setFillColor(UIColor::whiteColor().CGColor());
    context.CGContext().fillRect(window.bounds());
    window.layer()->renderInContext(context.CGContext());
  });
}

std::optional<std::string> writePNG(const std::shared_ptr<UIImage>& image,
                                    const std::string& folder, const std::string& fileName) {
  const auto png = image ? image->pngData() : std::nullopt;
  if (!png) return std::nullopt;
  std::error_code error;
  // The result is not tested here: if the folder is missing, the write below fails and the caller
  // gets an absent path.
  std::filesystem::create_directories(folder, error);
  const auto path = std::filesystem::absolute(std::filesystem::path(folder) / fileName, error);
  std::ofstream file(path, std::ios::binary);
  if (!file.write(reinterpret_cast<const char*>(png->bytes()),
                  static_cast<std::streamsize>(png->size())))
    return std::nullopt;
  return path.string();
}

std::string timedPictureName(const std::string& series, double seconds) {
  std::ostringstream name;
  // Two fixed decimals keep names uniform: 0.5 gives "-0.50s".
  name << series << "-" << std::fixed << std::setprecision(2) << seconds << "s";
  return name.str();
}

std::shared_ptr<UIImage> savedBadge() {
  auto format = UIGraphicsImageRendererFormat::defaultFormat();
  format->setScale(3);
  return UIGraphicsImageRenderer::make({28, 28}, format)
      ->imageWithActions([](UIGraphicsImageRendererContext& context) {
        cairo_t* cr = context.CGContext().cairo();
        // A full turn of radius 13 leaves one point free on each side of the 28-point square.
        cairo_arc(cr, 14, 14, 13, 0, 6.283185307179586);
        cairo_set_source_rgb(cr, 0.2, 0.73, 0.35);
        // Filling also clears the path, so the tick starts a new one.
        cairo_fill(cr);
        cairo_move_to(cr, 8, 14.5);
        cairo_line_to(cr, 12.5, 19);
        cairo_line_to(cr, 20.5, 9.5);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
      });
}

}  // namespace demo
