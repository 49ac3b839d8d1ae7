#pragma once

#include <memory>

#include "platform/foundation/NSObject.hpp"

namespace platform {

// An object in the responder chain (views, controllers, windows, the application).
class UIResponder : public NSObject {
 public:
  // The next object of the chain: a view's controller or superview, a controller's view's
  // superview, a window's scene... Absent at the end of the chain.
  virtual std::shared_ptr<UIResponder> nextResponder() const { return nullptr; }

 protected:
  UIResponder() = default;
};

}  // namespace platform
