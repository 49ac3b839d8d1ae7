/*
 * Runs the callback held in cancel_ at most once: moving or cancelling swaps in an empty function
 * first, so a second or re-entrant cancel finds nothing.
 */
#include "platform/combine/AnyCancellable.hpp"

#include <utility>

namespace platform {

AnyCancellable::AnyCancellable(AnyCancellable&& other) noexcept
    : cancel_(std::exchange(other.cancel_, nullptr)) {}

AnyCancellable& AnyCancellable::operator=(AnyCancellable&& other) noexcept {
  if (this != &other) {
    // Ends the subscription held until now, which overwriting cancel_ would leave running.
    cancel();
    cancel_ = std::exchange(other.cancel_, nullptr);
  }
  return *this;
}

AnyCancellable::~AnyCancellable() { cancel(); }

void AnyCancellable::cancel() {
  if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
}

void AnyCancellable::store(std::vector<AnyCancellable>& cancellables) && {
  cancellables.push_back(std::move(*this));
}

}  // namespace platform
