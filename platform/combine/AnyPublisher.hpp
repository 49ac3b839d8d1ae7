#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/combine/Never.hpp"

namespace platform {

// A publisher seen only as a stream of Output values: what eraseToAnyPublisher() gives. It keeps
// the publisher underneath alive; copies are further views of that same publisher.
template <typename Output, typename Failure = Never>
class AnyPublisher {
  static_assert(std::is_same_v<Failure, Never>, "only streams that cannot fail are supported");

 public:
  using Subscribe = std::function<AnyCancellable(std::function<void(const Output&)>)>;

  explicit AnyPublisher(Subscribe subscribe) : subscribe_(std::move(subscribe)) {}

  // Subscribes `receiveValue` to every value the publisher sends from now on, called
  // synchronously on the sending thread; the subscription lasts as long as the returned handle.
  [[nodiscard]] AnyCancellable sink(std::function<void(const Output&)> receiveValue) const {
    if (!receiveValue || !subscribe_) return AnyCancellable();
    return subscribe_(std::move(receiveValue));
  }

  AnyPublisher eraseToAnyPublisher() const { return *this; }

 private:
  Subscribe subscribe_;
};

}  // namespace platform
