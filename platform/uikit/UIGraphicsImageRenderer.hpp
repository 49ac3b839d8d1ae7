#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/NSObject.hpp"
#include "platform/quartz/CGContext.hpp"
#include "platform/quartz/CGGeometry.hpp"
#include "platform/uikit/UIGraphicsImageRendererFormat.hpp"
#include "platform/uikit/UIImage.hpp"

namespace platform {

// What the drawing actions of an image renderer receive.
class UIGraphicsImageRendererContext {
 public:
  UIGraphicsImageRendererContext(platform::CGContext& context,
                                 std::shared_ptr<UIGraphicsImageRendererFormat> format)
      : context_(context), format_(std::move(format)) {}

  // The context to draw into, in points (the renderer's scale is already applied).
  platform::CGContext& CGContext() const { return context_; }
  const std::shared_ptr<UIGraphicsImageRendererFormat>& format() const { return format_; }

 private:
  platform::CGContext& context_;
  std::shared_ptr<UIGraphicsImageRendererFormat> format_;
};

// Makes images of a fixed size in points by running drawing actions into a fresh cairo surface.
//
// The image has ceil(width × scale) by ceil(height × scale) pixels and reports the format's scale.
// A transparent format starts fully transparent; an opaque one starts black and has no alpha. An
// empty or negative size gives an image of 0 by 0 pixels (actions still run, drawing nowhere).
class UIGraphicsImageRenderer : public NSObject {
 public:
  using Actions = std::function<void(UIGraphicsImageRendererContext&)>;

  // A renderer with a copy of `format` (later changes to `format` do not affect it); a null
  // format means the default format.
  static std::shared_ptr<UIGraphicsImageRenderer> make(
      CGSize size, const std::shared_ptr<UIGraphicsImageRendererFormat>& format = nullptr);

  CGSize size() const { return size_; }
  const std::shared_ptr<UIGraphicsImageRendererFormat>& format() const { return format_; }

  // Runs `actions` (the renderer's context is also current: UIGraphicsGetCurrentContext) and
  // returns the image they drew; absent only when cairo cannot allocate a surface that large
  // (more than 32767 pixels a side included).
  std::shared_ptr<UIImage> imageWithActions(const Actions& actions) const;

 private:
  UIGraphicsImageRenderer(CGSize size, std::shared_ptr<UIGraphicsImageRendererFormat> format)
      : size_(size), format_(std::move(format)) {}

  CGSize size_;
  std::shared_ptr<UIGraphicsImageRendererFormat> format_;
};

}  // namespace platform
