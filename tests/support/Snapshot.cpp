/*
 * Compares a drawn picture with a stored PNG, or overwrites that PNG when recording.
 * matchesSnapshot() brings both pictures to one 32-bit format with argbCopy(), rejects differing
 * sizes, then counts the pixels whose largest channel difference exceeds the tolerance. A mismatch
 * leaves the drawn picture, and for differing pixels a difference picture too, in the failure
 * folder that the build defines. Surface owns each cairo surface created here, so early returns
 * release them.
 */
#include "tests/support/Snapshot.hpp"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

#ifndef CORVANE_SNAPSHOT_FAILURE_DIR
#error "the build defines where snapshot failures are written"
#endif

namespace corvane::testing {

namespace {

namespace fs = std::filesystem;

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Only the exact value "1" turns recording on. Any non-empty CI value turns it off, even "0" or
// "false", while an empty one counts as unset.
bool recording() {
  const char* record = std::getenv("CORVANE_RECORD_SNAPSHOTS");
  const char* ci = std::getenv("CI");
  return record && std::string(record) == "1" && !(ci && *ci);
}

// A copy of `source` as a 32-bit surface with alpha, so that opaque and transparent pictures
// compare channel by channel.
Surface argbCopy(cairo_surface_t* source) {
  int width = cairo_image_surface_get_width(source);
  int height = cairo_image_surface_get_height(source);
  Surface copy(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height),
               cairo_surface_destroy);
  cairo_t* cairo = cairo_create(copy.get());
  cairo_set_source_surface(cairo, source, 0, 0);
  // SOURCE copies colour and alpha as they are instead of blending them over the destination.
  cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cairo);
  cairo_destroy(cairo);
  // Pending drawing must reach memory before pixel() reads the bytes directly.
  cairo_surface_flush(copy.get());
  return copy;
}

// The stride is in bytes and may exceed width * 4, so the row is found in bytes and the column in
// 32-bit units. The surface must have 32-bit pixels, as argbCopy() ensures, and x and y must lie
// inside it, as nothing here checks them.
std::uint32_t pixel(cairo_surface_t* surface, int x, int y) {
  auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

// Takes the largest difference of the four channels, not their sum: 0xff102030 against 0xff142010
// differs by 0, 4, 0 and 32, which gives 32.
int channelDistance(std::uint32_t a, std::uint32_t b) {
  int distance = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    int ca = static_cast<int>((a >> shift) & 0xff), cb = static_cast<int>((b >> shift) & 0xff);
    distance = std::max(distance, std::abs(ca - cb));
  }
  return distance;
}

bool writePNG(cairo_surface_t* surface, const fs::path& path) {
  // A failure to create the folder is not reported here; the write below then fails and returns
  // false.
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// Differing pixels in red (brighter the larger the difference), the rest a faded grey of the
// reference.
Surface differenceImage(cairo_surface_t* actual, cairo_surface_t* reference, int tolerance) {
  int width = cairo_image_surface_get_width(actual);
  int height = cairo_image_surface_get_height(actual);
  Surface difference(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height),
                     cairo_surface_destroy);
  auto* data = cairo_image_surface_get_data(difference.get());
  int stride = cairo_image_surface_get_stride(difference.get());
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < width; ++x) {
      std::uint32_t a = pixel(actual, x, y), r = pixel(reference, x, y);
      int distance = channelDistance(a, r);
      if (distance > tolerance) {
        // Starting at 128 keeps small differences visible: a distance of 10 gives 133, and 255
        // gives 255.
        auto red = static_cast<std::uint32_t>(std::clamp(128 + distance / 2, 0, 255));
        row[x] = 0xff000000u | (red << 16);
      } else {
        // Squeezes the green channel, used alone as the brightness, into 200...255: 0 gives 200,
        // 128 gives 227 and 255 gives 255.
        std::uint32_t grey = 200 + (((r >> 8) & 0xff) * 55) / 255;
        row[x] = 0xff000000u | (grey << 16) | (grey << 8) | grey;
      }
    }
  }
  // The pixels were written without cairo's knowledge, so it must be told before the surface is
  // used again.
  cairo_surface_mark_dirty(difference.get());
  return difference;
}

}  // namespace

::testing::AssertionResult matchesSnapshot(const platform::UIImage& image, const std::string& name,
                                           const std::string& testFile, int tolerance) {
  const fs::path referencePath = fs::path(testFile).parent_path() / "snapshots" / (name + ".png");
  const fs::path failures = fs::path(CORVANE_SNAPSHOT_FAILURE_DIR);
  const fs::path actualPath = failures / (name + ".actual.png");
  const fs::path differencePath = failures / (name + ".difference.png");
  if (!image.cairoSurface()) return ::testing::AssertionFailure() << "the image has no pixels";
  // Made before the recording branch, so a recorded reference has been through the same conversion
  // as a compared picture.
  Surface actual = argbCopy(image.cairoSurface());

  if (recording()) {
    if (!writePNG(actual.get(), referencePath)) {
      return ::testing::AssertionFailure() << "could not record " << referencePath;
    }
    return ::testing::AssertionSuccess() << "recorded " << referencePath;
  }

  // cairo returns an error surface rather than null for a missing or unreadable file, so the
  // status is checked before any pixel is touched.
  Surface loaded(cairo_image_surface_create_from_png(referencePath.c_str()), cairo_surface_destroy);
  if (cairo_surface_status(loaded.get()) != CAIRO_STATUS_SUCCESS) {
    writePNG(actual.get(), actualPath);
    return ::testing::AssertionFailure()
           << "no reference picture " << referencePath << " (the picture drawn is " << actualPath
           << "; record references with CORVANE_RECORD_SNAPSHOTS=1)";
  }
  Surface reference = argbCopy(loaded.get());
  int width = cairo_image_surface_get_width(actual.get());
  int height = cairo_image_surface_get_height(actual.get());
  int referenceWidth = cairo_image_surface_get_width(reference.get());
  int referenceHeight = cairo_image_surface_get_height(reference.get());
  // Must come before the loops, which read both surfaces at the same x and y.
  if (width != referenceWidth || height != referenceHeight) {
    writePNG(actual.get(), actualPath);
    return ::testing::AssertionFailure()
           << "snapshot " << name << " is " << width << "x" << height << " pixels, its reference "
           << referenceWidth << "x" << referenceHeight << "; actual picture: " << actualPath;
  }

  long differing = 0;
  int largest = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int distance = channelDistance(pixel(actual.get(), x, y), pixel(reference.get(), x, y));
      // Includes pixels within the tolerance. A distance equal to the tolerance passes: with 2, a
      // distance of 2 is accepted and 3 is counted.
      largest = std::max(largest, distance);
      if (distance > tolerance) ++differing;
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  writePNG(actual.get(), actualPath);
  writePNG(differenceImage(actual.get(), reference.get(), tolerance).get(), differencePath);
  return ::testing::AssertionFailure()
         << "snapshot " << name << ": " << differing << " pixels differ by more than " << tolerance
         << " (largest difference " << largest << ")\n  actual:     " << actualPath
         << "\n  difference: " << differencePath << "\n  reference:  " << referencePath;
}

}  // namespace corvane::testing
