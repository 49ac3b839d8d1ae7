/*
 * Drives a notification center through posts on the main thread and on a second thread, and checks
 * which blocks run, in what order and on which thread. Blocks append to a local list or counter
 * captured by reference, so each test reads its whole history from one variable. A block without a
 * queue runs inside the post, on the posting thread. A block on the main queue runs at once when
 * posted from the main thread, and otherwise waits until the test drains the main run loop.
 */
#include "platform/foundation/NSNotificationCenter.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/RunLoop.hpp"

namespace platform {
namespace {

const NSNotificationName kPing{"Ping"};
const NSNotificationName kPong{"Pong"};

// Has no state, so two instances differ only in their address, which is what the object filter
// compares.
class Sender : public NSObject {};

TEST(NotificationCenter, MatchesByNameAndObjectIdentity) {
  auto center = NSNotificationCenter::make();
  auto a = std::make_shared<Sender>();
  auto b = std::make_shared<Sender>();
  std::vector<std::string> seen;
  center->addObserverForName(kPing, nullptr, nullptr,
                             [&](const NSNotification&) { seen.push_back("ping-any"); });
  center->addObserverForName(kPing, a, nullptr,
                             [&](const NSNotification&) { seen.push_back("ping-a"); });
  center->addObserverForName(std::nullopt, nullptr, nullptr, [&](const NSNotification& n) {
    seen.push_back("all-" + n.name.rawValue);
  });
  // The sender is b, so the block bound to a stays silent. The others run in the order they were
  // added, giving "ping-any", "all-Ping".
  center->postNotificationName(kPing, b);
  center->postNotificationName(kPing, a);
  center->postNotificationName(kPong);
  EXPECT_EQ(seen, (std::vector<std::string>{"ping-any", "all-Ping", "ping-any", "ping-a",
                                            "all-Ping", "all-Pong"}));
}

TEST(NotificationCenter, UserInfoAndRemoval) {
  auto center = NSNotificationCenter::make();
  int received = 0;
  auto token = center->addObserverForName(kPing, nullptr, nullptr, [&](const NSNotification& n) {
    // The cast needs the exact stored type: the literal 7 is held as an int, and asking for
    // another integer type would throw.
    received = std::any_cast<int>(n.userInfo->at("value"));
  });
  center->postNotificationName(kPing, nullptr, NSNotification::UserInfo{{"value", 7}});
  EXPECT_EQ(received, 7);
  center->removeObserver(token);
  center->postNotificationName(kPing, nullptr, NSNotification::UserInfo{{"value", 9}});
  EXPECT_EQ(received, 7);
  EXPECT_EQ(center->observerCount(), 0u);
}

TEST(NotificationCenter, ObserversMayPostAddAndRemoveDuringAPost) {
  auto center = NSNotificationCenter::make();
  std::vector<std::string> seen;
  std::shared_ptr<NSObject> second;
  center->addObserverForName(kPing, nullptr, nullptr, [&](const NSNotification&) {
    seen.push_back("first");
    center->removeObserver(second);  // removed before its turn: not called for this post
    center->addObserverForName(kPing, nullptr, nullptr,
                               [&](const NSNotification&) { seen.push_back("late"); });
    center->postNotificationName(kPong);  // re-entering the centre does not deadlock
  });
  second = center->addObserverForName(kPing, nullptr, nullptr,
                                      [&](const NSNotification&) { seen.push_back("second"); });
  center->addObserverForName(kPong, nullptr, nullptr,
                             [&](const NSNotification&) { seen.push_back("pong"); });
  auto queued =
      center->addObserverForName(kPing, nullptr, NSOperationQueue::mainQueue(),
                                 [&](const NSNotification&) { seen.push_back("queued"); });
  center->addObserverForName(kPing, nullptr, nullptr, {});  // an empty block is never called
  // Joining before the list is read keeps the two threads from touching it at once. On the second
  // thread only "first" and, nested inside it, "pong" run. The block added as "late" joins too
  // late for this post.
  std::thread([&] { center->postNotificationName(kPing); }).join();
  center->removeObserver(queued);  // removed while its delivery waits on the main loop
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "pong"}));
}

TEST(NotificationCenter, MainQueueObserversRunOnTheMainThread) {
  auto center = NSNotificationCenter::make();
  int onMain = 0;
  center->addObserverForName(kPing, nullptr, NSOperationQueue::mainQueue(),
                             [&](const NSNotification&) { onMain += RunLoop::isMainThread(); });
  center->postNotificationName(kPing);  // posted on the main thread: delivered at once
  EXPECT_EQ(onMain, 1);
  // The count is still 1 after the join because the other thread only queued the delivery.
  // Draining the loop raises it to 2.
  std::thread([&] { center->postNotificationName(kPing); }).join();
  EXPECT_EQ(onMain, 1) << "posted elsewhere: queued to the main loop";
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(onMain, 2);
}

}  // namespace
}  // namespace platform
