/*
 * Turns a tap into a callback by making the button its own target: setHandler stores the callback
 * and registers the executeHandler: action, and a tap then reaches executeHandler, which runs what
 * is stored at that moment. The same selector object serves both the registration and the check
 * for it, so the two cannot disagree on the name.
 */
#include "Corvane/controls/ZyButton.hpp"

#include <algorithm>

namespace corvane {

namespace {

const platform::Selector& executeHandlerSelector() {
  static const platform::Selector selector =
      platform::Selector::make("executeHandler:", &ZyButton::executeHandler);
  return selector;
}

}  // namespace

std::shared_ptr<ZyButton> ZyButton::make(const platform::CGRect& frame) {
  return create<ZyButton>(frame);
}

std::shared_ptr<ZyButton> ZyButton::makeWithCoder(platform::NSCoder&) {
  return create<ZyButton>(platform::CGRectZero);
}

void ZyButton::setHandler(Handler handler) {
  handler_ = std::move(handler);
  if (isWiredToItself()) return;
  // shared_from_this needs a button already owned by a shared_ptr, as make returns it; a
  // constructor cannot call this.
  addTarget(shared_from_this(), executeHandlerSelector(), platform::UIControlEventTouchUpInside);
}

bool ZyButton::isWiredToItself() const {
  auto self = std::const_pointer_cast<platform::NSObject>(shared_from_this());
  auto actions = actionsForTarget(self, platform::UIControlEventTouchUpInside);
  return std::find(actions.begin(), actions.end(), executeHandlerSelector().name()) !=
         actions.end();
}

void ZyButton::executeHandler(const std::shared_ptr<platform::NSObject>&) {
  // A copy: the handler may assign a new handler while it runs.
  Handler handler = handler_;
  if (handler) handler();
}

}  // namespace corvane
