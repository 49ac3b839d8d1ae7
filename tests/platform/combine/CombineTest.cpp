/*
 * Follows values from a subject's send to the closures given to sink, and shows how the handle
 * that sink returns controls delivery: cancelling or destroying it ends the subscription. Handles
 * may be moved, stored and kept longer than the subject, and sending may overlap with subscribing
 * and cancelling on other threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/combine/AnyPublisher.hpp"
#include "platform/combine/PassthroughSubject.hpp"

namespace platform {
namespace {

TEST(PassthroughSubjectTest, SubscribersGetOnlyValuesSentWhileSubscribed) {
  PassthroughSubject<int> subject;
  subject.send(1);  // nobody listens: lost, not kept
  std::vector<int> received;
  {
    auto cancellable = subject.sink([&](int value) { received.push_back(value); });
    subject.send(2);
    subject.send(3);
  }  // the handle's destruction cancels
  subject.send(4);
  EXPECT_EQ(received, (std::vector<int>{2, 3}));
}

TEST(PassthroughSubjectTest, ErasedPublishersAreViewsOfTheSameSubject) {
  PassthroughSubject<std::string> subject;
  auto first = subject.eraseToAnyPublisher();
  auto second = subject.eraseToAnyPublisher().eraseToAnyPublisher();
  std::vector<std::string> a, b;
  auto ca = first.sink([&](const std::string& v) { a.push_back(v); });
  auto cb = second.sink([&](const std::string& v) { b.push_back(v); });
  subject.send("red");
  cb.cancel();
  cb.cancel();  // twice is harmless
  subject.send("blue");
  EXPECT_EQ(a, (std::vector<std::string>{"red", "blue"}));
  EXPECT_EQ(b, (std::vector<std::string>{"red"}));
}

TEST(PassthroughSubjectTest, HandlesMoveStoreAndOutliveTheSubject) {
  std::vector<AnyCancellable> bag;
  int count = 0;
  AnyCancellable outliving;
  {
    PassthroughSubject<int> subject;
    AnyCancellable moved = subject.sink([&](int) { ++count; });
    AnyCancellable target = std::move(moved);
    // The bag is declared outside this block, so the stored handle is destroyed only after the
    // subject is gone.
    std::move(target).store(bag);
    outliving = subject.sink([&](int) { ++count; });
    subject.send(0);
    // A subscriber that cancels itself while receiving still gets the value being sent only.
    std::optional<AnyCancellable> self;
    // The optional is declared first so that the closure can reach the handle of its own
    // subscription.
    self = subject.sink([&](int) {
      ++count;
      self->cancel();
    });
    subject.send(0);
    subject.send(0);
  }
  // The first send reaches two subscribers, the second three, and the third two again: 7 in all.
  EXPECT_EQ(count, 2 + 3 + 2);
  outliving.cancel();  // the subject is gone: nothing to do
}

TEST(PassthroughSubjectTest, SubscribeSendAndCancelFromManyThreads) {
  PassthroughSubject<int> subject;
  std::atomic<int> delivered{0};
  std::atomic<bool> stop{false};
  std::thread sender([&] {
    while (!stop) subject.send(1);
  });
  std::vector<std::thread> subscribers;
  for (int t = 0; t < 4; ++t) {
    subscribers.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        // The handle lives for one round, so 800 subscriptions come and go while the sender runs.
        auto c = subject.sink([&](int v) { delivered += v; });
        std::this_thread::yield();
      }
    });
  }
  for (auto& t : subscribers) t.join();
  stop = true;
  // Joining leaves this thread as the sole sender, so the count cannot move between reading it and
  // checking it.
  sender.join();
  // With every subscription cancelled, a send reaches nobody.
  int before = delivered;
  subject.send(1);
  EXPECT_EQ(delivered, before);
}

}  // namespace
}  // namespace platform
