#pragma once

#include <functional>
#include <vector>

namespace platform {

// A subscription's handle: cancelling it (cancel(), or destroying the handle) stops deliveries to
// its subscriber and releases the subscriber. Cancelling twice, or a handle that was moved from or
// made empty, does nothing. Move-only: one handle owns one subscription. A handle may be cancelled
// on any thread; a value already being delivered on another thread at that moment may still
// arrive, none sent after cancel() returns does.
class AnyCancellable {
 public:
  AnyCancellable() = default;
  // A handle that runs `cancel` once, when it is cancelled or destroyed.
  explicit AnyCancellable(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  AnyCancellable(AnyCancellable&& other) noexcept;
  AnyCancellable& operator=(AnyCancellable&& other) noexcept;
  AnyCancellable(const AnyCancellable&) = delete;
  AnyCancellable& operator=(const AnyCancellable&) = delete;
  ~AnyCancellable();

  void cancel();
  // Moves the handle into `cancellables`, which then keeps the subscription alive (the platform's
  // store(in:)).
  void store(std::vector<AnyCancellable>& cancellables) &&;

 private:
  std::function<void()> cancel_;
};

}  // namespace platform
