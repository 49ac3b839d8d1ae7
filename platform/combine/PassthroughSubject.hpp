#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/combine/AnyPublisher.hpp"
#include "platform/combine/Never.hpp"

namespace platform {

// A stream that hands each value sent to it to the subscribers it has at that moment, and keeps no
// value: a subscriber receives only what is sent after it subscribed. Copies of a subject are the
// same subject (it is a reference, as on the platform).
//
// Delivery is synchronous on the sending thread, in the order the subscribers came. Sending,
// subscribing and cancelling are safe from any threads at once; a subscriber may subscribe or
// cancel (itself or others) while it receives a value, which affects the next sends.
template <typename Output, typename Failure = Never>
class PassthroughSubject {
  static_assert(std::is_same_v<Failure, Never>, "only streams that cannot fail are supported");

 public:
  PassthroughSubject() : core_(std::make_shared<Core>()) {}

  void send(const Output& value) const {
    std::vector<std::shared_ptr<Receiver>> receivers;
    {
      std::lock_guard lock(core_->mutex);
      for (const auto& [id, receiver] : core_->receivers) receivers.push_back(receiver);
    }
    for (const auto& receiver : receivers) (*receiver)(value);
  }

  [[nodiscard]] AnyCancellable sink(std::function<void(const Output&)> receiveValue) const {
    return subscribe(core_, std::move(receiveValue));
  }

  // The subject seen as a plain publisher; every call gives a new view of this same subject.
  AnyPublisher<Output, Failure> eraseToAnyPublisher() const {
    return AnyPublisher<Output, Failure>(
        [core = core_](std::function<void(const Output&)> receiveValue) {
          return subscribe(core, std::move(receiveValue));
        });
  }

 private:
  using Receiver = std::function<void(const Output&)>;
  struct Core {
    std::mutex mutex;
    std::uint64_t nextId = 0;
    std::map<std::uint64_t, std::shared_ptr<Receiver>> receivers;
  };

  static AnyCancellable subscribe(const std::shared_ptr<Core>& core, Receiver receiveValue) {
    if (!receiveValue) return AnyCancellable();
    std::uint64_t id;
    {
      std::lock_guard lock(core->mutex);
      id = core->nextId++;
      core->receivers.emplace(id, std::make_shared<Receiver>(std::move(receiveValue)));
    }
    // The handle does not keep the subject alive; cancelling after it is gone does nothing.
    return AnyCancellable([weak = std::weak_ptr<Core>(core), id] {
      auto alive = weak.lock();
      if (!alive) return;
      std::shared_ptr<Receiver> released;
      {
        std::lock_guard lock(alive->mutex);
        auto it = alive->receivers.find(id);
        if (it == alive->receivers.end()) return;
        released = std::move(it->second);
        alive->receivers.erase(it);
      }
      // `released` (the subscriber and what it captures) goes outside the lock.
    });
  }

  std::shared_ptr<Core> core_;
};

}  // namespace platform
