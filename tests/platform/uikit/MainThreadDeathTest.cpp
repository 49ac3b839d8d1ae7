#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/quartz/CALayer.hpp"
#include "platform/uikit/UIView.hpp"

namespace platform {
namespace {

void onAnotherThread(const std::function<void()>& work) { std::thread(work).join(); }

// "Main thread only." is checked in the test build: a view or a layer touched from another thread
// stops the process with the call named, instead of racing with the main thread.
TEST(MainThreadDeathTest, ViewsAndLayersTouchedFromAnotherThreadStopWithTheCallNamed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto view = UIView::make();
  auto subview = UIView::make();
  auto layer = CALayer::make();

  EXPECT_DEATH(onAnotherThread([&] { view->addSubview(subview); }),
               "Main thread only: .*UIView::addSubview.* was called from another thread");
  EXPECT_DEATH(onAnotherThread([&] {
                 view->setFrame({0, 0, 10, 10});
               }),
               "Main thread only: .*UIView::setFrame");
  EXPECT_DEATH(onAnotherThread([&] { layer->addSublayer(CALayer::make()); }),
               "Main thread only: .*CALayer::addSublayer");

  // The same calls on the main thread go through.
  view->addSubview(subview);
  view->setFrame({0, 0, 10, 10});
  layer->addSublayer(CALayer::make());
  EXPECT_EQ(view->subviews().size(), 1u);
  EXPECT_EQ(layer->sublayers().size(), 1u);
}

}  // namespace
}  // namespace platform
