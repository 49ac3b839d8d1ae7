#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Data.hpp"
#include "platform/foundation/NSObject.hpp"
#include "platform/quartz/CGGeometry.hpp"

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class NSBundle;
class UITraitCollection;

// How an image is drawn: as it is, or as a template whose opaque parts take the tint colour
// (raw values as the platform's).
enum class UIImageRenderingMode : long { Automatic = 0, AlwaysOriginal = 1, AlwaysTemplate = 2 };

// An immutable bitmap image: pixels plus a scale that says how many pixels make one point.
//
// `size` is in points (pixels divided by scale). Pixels are kept as cairo keeps them (32-bit,
// premultiplied alpha); pixelAt() gives them back unpremultiplied. An opaque image has no alpha
// channel: every pixel reads alpha 255.
class UIImage : public NSObject {
 public:
  // One pixel as 8-bit straight (not premultiplied) red, green, blue and alpha.
  struct Pixel {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
  };

  // Takes over a cairo image surface (ARGB32 or RGB24); absent for a null or failed surface.
  static std::shared_ptr<UIImage> imageWithSurface(cairo_surface_t* surface, double scale);
  // The most pixels (width × height, from the PNG header) an image may decode to: 64 million,
  // 256 MB of pixels. A larger PNG gives no image, as an unreadable one does, without being
  // decoded: a small well-formed file can otherwise claim gigabytes.
  static constexpr std::uint64_t kMaximumDecodedPixels = 64'000'000;

  // Decodes PNG bytes; absent when they are not a readable PNG or describe more than
  // kMaximumDecodedPixels pixels. Scale 0 or below (or not finite) counts as 1.
  static std::shared_ptr<UIImage> imageWithData(const Data& png, double scale = 1.0);
  // Reads a PNG file; absent when it cannot be read (or is above the bound, as imageWithData).
  static std::shared_ptr<UIImage> imageWithContentsOfFile(const std::string& path);
  // The PNG resource `name` of `bundle` (null: the main bundle) drawn for the display scale of
  // `traits` (null or unspecified: the main screen's). Of the files "<name>@3x.png",
  // "<name>@2x.png" and "<name>.png" (the 1x variant), the one for the exact scale is taken first,
  // then the nearest larger scale, then the nearest smaller, the plain file last; the image gets
  // the scale of the file it came from. A trailing ".png" in `name` is allowed. Absent when no
  // variant exists or none of them is a readable PNG within the bound of imageWithData.
  static std::shared_ptr<UIImage> imageNamed(
      const std::string& name, const std::shared_ptr<NSBundle>& bundle = nullptr,
      const std::shared_ptr<UITraitCollection>& traits = nullptr);

  // The platform's system symbol of `name`, drawn as a vector shape on a 24-point square in
  // template mode; absent for a symbol this stand-in does not draw (the names of SymbolShapes).
  // Directional symbols ("chevron.backward", "chevron.forward") come flipped for right to left:
  // a right-to-left view draws them mirrored.
  static std::shared_ptr<UIImage> systemImageNamed(const std::string& name);

  ~UIImage() override;

  UIImageRenderingMode renderingMode() const { return renderingMode_; }
  // The same pixels with another rendering mode.
  std::shared_ptr<UIImage> imageWithRenderingMode(UIImageRenderingMode mode) const;
  // Whether views whose layout direction is right to left draw the image mirrored.
  bool flipsForRightToLeftLayoutDirection() const { return flipsForRightToLeft_; }
  // The same pixels, drawn mirrored by right-to-left views.
  std::shared_ptr<UIImage> imageFlippedForRightToLeftLayoutDirection() const;

  // Size in points.
  CGSize size() const;
  double scale() const { return scale_; }
  int pixelWidth() const;
  int pixelHeight() const;
  // Whether the image has no alpha channel.
  bool isOpaque() const;
  // The pixel at column x, row y; absent outside the image.
  std::optional<Pixel> pixelAt(int x, int y) const;
  // The pixel under the point (x, y) in points; absent outside the image.
  std::optional<Pixel> pixelAtPoint(double x, double y) const;
  // The image as PNG bytes (the platform's pngData); absent if encoding fails.
  std::optional<Data> pngData() const;

  // The surface underneath, for the drawing backend; owned by the image.
  cairo_surface_t* cairoSurface() const { return surface_; }

 private:
  UIImage(cairo_surface_t* surface, double scale) : surface_(surface), scale_(scale) {}

  // A copy sharing the pixels, with the same rendering mode and flip.
  std::shared_ptr<UIImage> sharingPixels() const;

  cairo_surface_t* surface_;
  double scale_;
  UIImageRenderingMode renderingMode_ = UIImageRenderingMode::Automatic;
  bool flipsForRightToLeft_ = false;
};

}  // namespace platform
