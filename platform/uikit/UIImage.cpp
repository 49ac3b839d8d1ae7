#include "platform/uikit/UIImage.hpp"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/foundation/NSBundle.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UITraitCollection.hpp"

namespace platform {

namespace {

struct ReadState {
  const Data* data;
  std::size_t offset = 0;
};

cairo_status_t readFromData(void* closure, unsigned char* out, unsigned int length) {
  auto* state = static_cast<ReadState*>(closure);
  // A read past the end fails as a whole, so truncated data gives cairo an error surface, which
  // imageWithSurface turns into null.
  if (state->offset + length > state->data->size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, state->data->bytes() + state->offset, length);
  state->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writeToData(void* closure, const unsigned char* bytes, unsigned int length) {
  static_cast<Data*>(closure)->append(bytes, length);
  return CAIRO_STATUS_SUCCESS;
}

// The pixel count a PNG's header announces; absent when the bytes do not start with a PNG
// signature and its header chunk (the decoder then refuses them on its own).
std::optional<std::uint64_t> announcedPixelCount(const Data& png) {
  static constexpr unsigned char kSignatureAndHeader[] = {
      0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  constexpr std::size_t kDimensionsEnd = sizeof kSignatureAndHeader + 8;
  if (png.size() < kDimensionsEnd ||
      std::memcmp(png.bytes(), kSignatureAndHeader, sizeof kSignatureAndHeader) != 0) {
    return std::nullopt;
  }
  auto bigEndian = [&png](std::size_t offset) {
    const auto* p = png.bytes() + offset;
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
           std::uint32_t{p[3]};
  };
  const std::size_t widthAt = sizeof kSignatureAndHeader;
  return std::uint64_t{bigEndian(widthAt)} * bigEndian(widthAt + 4);
}

// Divides with rounding: channel 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128. The cap at 255
// covers a channel larger than its alpha, and alpha 0 would divide by zero.
std::uint8_t unpremultiply(std::uint32_t channel, std::uint32_t alpha) {
  if (alpha == 0) return 0;
  return static_cast<std::uint8_t>(
      std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
}

}  // namespace

// Owns the surface even on failure: a rejected one is destroyed here, so callers must not touch it
// after getting null.
std::shared_ptr<UIImage> UIImage::imageWithSurface(cairo_surface_t* surface, double scale) {
  if (!surface) return nullptr;
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  // Pending drawing must reach the pixel memory before pixelAt reads it directly.
  cairo_surface_flush(surface);
  return std::shared_ptr<UIImage>(
      new UIImage(surface, scale > 0 && std::isfinite(scale) ? scale : 1.0));
}

std::shared_ptr<UIImage> UIImage::imageWithData(const Data& png, double scale) {
  if (announcedPixelCount(png).value_or(0) > kMaximumDecodedPixels) return nullptr;
  ReadState state{&png};
  return imageWithSurface(cairo_image_surface_create_from_png_stream(readFromData, &state), scale);
}

std::shared_ptr<UIImage> UIImage::imageWithContentsOfFile(const std::string& path) {
  // Read as bytes first, so that the header is checked before anything is decoded.
  const auto bytes = Data::dataWithContentsOfFile(path);
  return bytes ? imageWithData(*bytes, 1.0) : nullptr;
}

namespace {

// The scales bundle images come in, each with its file suffix.
struct ScaleVariant {
  double scale;
  const char* suffix;
};
constexpr ScaleVariant kVariants[] = {{1.0, ""}, {2.0, "@2x"}, {3.0, "@3x"}};

// The variants in the order they are tried for `scale`: exact, then larger scales from the nearest
// up, then smaller ones from the nearest down; the plain (1x) file always comes last.
std::vector<ScaleVariant> variantsInPreferenceOrder(double scale) {
  std::vector<ScaleVariant> exact, larger, smaller;
  for (const auto& variant : kVariants) {
    if (variant.scale == 1.0) continue;
    if (variant.scale == scale) {
      exact.push_back(variant);
    } else if (variant.scale > scale) {
      larger.push_back(variant);
    } else {
      // kVariants ascends, so inserting at the front puts the nearest smaller scale first: scale 4
      // gives @3x, @2x, then the plain file.
      smaller.insert(smaller.begin(), variant);
    }
  }
  std::vector<ScaleVariant> order = exact;
  order.insert(order.end(), larger.begin(), larger.end());
  order.insert(order.end(), smaller.begin(), smaller.end());
  order.push_back(kVariants[0]);
  return order;
}

}  // namespace

std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name,
                                             const std::shared_ptr<NSBundle>& bundle,
                                             const std::shared_ptr<UITraitCollection>& traits) {
  const auto source = bundle ? bundle : NSBundle::mainBundle();
  if (!source || name.empty()) return nullptr;
  std::string stem = name;
  // "icon.png" and "icon" share the stem "icon"; a name that is just ".png" is kept whole, so the
  // stem is never empty.
  if (stem.size() > 4 && stem.ends_with(".png")) stem.resize(stem.size() - 4);
  double scale = traits ? traits->displayScale() : 0.0;
  if (scale <= 0) scale = UIScreen::mainScreen()->scale();
  for (const auto& variant : variantsInPreferenceOrder(scale)) {
    // pathForResource refuses names that would leave the bundle ("/" or "..").
    const auto path = source->pathForResource(stem + variant.suffix, "png");
    // A variant that is missing, unreadable or not a valid PNG is passed over, so a damaged @3x
    // file still falls back to @2x.
    if (!path) continue;
    // Read as bytes first: only regular files are read, so a FIFO never blocks the caller.
    const auto bytes = Data::dataWithContentsOfFile(*path);
    if (!bytes) continue;
    if (auto image = imageWithData(*bytes, variant.scale)) return image;
  }
  return nullptr;
}

// Each image holds one reference, so a surface shared through imageWithRenderingMode lives until
// its last image is gone.
UIImage::~UIImage() { cairo_surface_destroy(surface_); }

std::shared_ptr<UIImage> UIImage::sharingPixels() const {
  // The pixels never change, so both images share one surface.
  auto image = std::shared_ptr<UIImage>(new UIImage(cairo_surface_reference(surface_), scale_));
  image->renderingMode_ = renderingMode_;
  image->flipsForRightToLeft_ = flipsForRightToLeft_;
  return image;
}

std::shared_ptr<UIImage> UIImage::imageWithRenderingMode(UIImageRenderingMode mode) const {
  auto image = sharingPixels();
  image->renderingMode_ = mode;
  return image;
}

std::shared_ptr<UIImage> UIImage::imageFlippedForRightToLeftLayoutDirection() const {
  auto image = sharingPixels();
  image->flipsForRightToLeft_ = true;
  return image;
}

int UIImage::pixelWidth() const { return cairo_image_surface_get_width(surface_); }

int UIImage::pixelHeight() const { return cairo_image_surface_get_height(surface_); }

CGSize UIImage::size() const { return {pixelWidth() / scale_, pixelHeight() / scale_}; }

bool UIImage::isOpaque() const {
  return cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_RGB24;
}

std::optional<UIImage::Pixel> UIImage::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return std::nullopt;
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  if (!data) return std::nullopt;
  int stride = cairo_image_surface_get_stride(surface_);
  std::uint32_t word;
  // Rows start stride bytes apart, and y is widened first so the product cannot overflow an int. A
  // pixel is one native-endian 32-bit word, so the shifts below work on either byte order.
  std::memcpy(&word, data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, 4);
  // RGB24 leaves the top byte unused, so its value cannot serve as alpha.
  std::uint32_t a = isOpaque() ? 255 : (word >> 24) & 0xff;
  std::uint32_t r = (word >> 16) & 0xff, g = (word >> 8) & 0xff, b = word & 0xff;
  return Pixel{unpremultiply(r, a), unpremultiply(g, a), unpremultiply(b, a),
               static_cast<std::uint8_t>(a)};
}

std::optional<UIImage::Pixel> UIImage::pixelAtPoint(double x, double y) const {
  // Flooring, unlike a cast, keeps points just outside the edge out: at scale 2, x = -0.2 becomes
  // column -1, not 0.
  double column = std::floor(x * scale_), row = std::floor(y * scale_);
  // Checked before converting: a point far outside (or NaN) does not fit in an int.
  if (!(column >= 0 && row >= 0 && column < pixelWidth() && row < pixelHeight())) {
    return std::nullopt;
  }
  return pixelAt(static_cast<int>(column), static_cast<int>(row));
}

std::optional<Data> UIImage::pngData() const {
  Data out;
  if (cairo_surface_write_to_png_stream(surface_, writeToData, &out) != CAIRO_STATUS_SUCCESS) {
    return std::nullopt;
  }
  return out;
}

}  // namespace platform
