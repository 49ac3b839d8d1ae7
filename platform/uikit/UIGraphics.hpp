#pragma once

namespace platform {

class CGContext;

// The current drawing context of the calling thread: the context of the image renderer whose
// actions are running, or of the layer whose content a view is drawing (drawRect). Null outside
// drawing.
CGContext* UIGraphicsGetCurrentContext();
// Makes `context` current until the matching pop (contexts nest).
void UIGraphicsPushContext(CGContext& context);
// Restores the context that was current before the last push; ignored when nothing was pushed.
void UIGraphicsPopContext();

// Pushes a context for the lifetime of the guard.
class UIGraphicsContextScope {
 public:
  explicit UIGraphicsContextScope(CGContext& context) { UIGraphicsPushContext(context); }
  ~UIGraphicsContextScope() { UIGraphicsPopContext(); }
  UIGraphicsContextScope(const UIGraphicsContextScope&) = delete;
  UIGraphicsContextScope& operator=(const UIGraphicsContextScope&) = delete;
};

}  // namespace platform
