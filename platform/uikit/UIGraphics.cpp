/*
 * Keeps a per-thread stack of borrowed context pointers whose last entry is current, so a pushed
 * context must outlive its matching pop.
 */
#include "platform/uikit/UIGraphics.hpp"

#include <vector>

namespace platform {

namespace {
thread_local std::vector<CGContext*> contextStack;
}

CGContext* UIGraphicsGetCurrentContext() {
  return contextStack.empty() ? nullptr : contextStack.back();
}

void UIGraphicsPushContext(CGContext& context) { contextStack.push_back(&context); }

void UIGraphicsPopContext() {
  if (!contextStack.empty()) contextStack.pop_back();
}

}  // namespace platform
