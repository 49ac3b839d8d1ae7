/*
 * Drives the colour picker, the font picker and the mail delegate through a choice or a result,
 * and checks that the presented controller closes afterwards. The fixture presents each one over a
 * root controller in a window, and settle() drains the main loop so that the dismissal can finish.
 * The pickers also publish their choices, which the tests collect in vectors through sinks. A
 * separate test without the fixture checks the shared mail delegate from several threads.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "Corvane/controllers/ZyColorPickerViewController.hpp"
#include "Corvane/controllers/ZyFontPickerViewController.hpp"
#include "Corvane/controllers/ZyMailDelegate.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace corvane {
namespace {

using platform::UIColor;
using platform::UIFontDescriptor;
using platform::UIViewController;

class PickersAndMailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::UIApplication::sharedApplication()->reset();
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    // Pending dismissals are finished first, so that they cannot touch the shared application
    // after its reset.
    platform::RunLoop::main().runUntilIdle();
    platform::UIApplication::sharedApplication()->reset();
  }
  // Presents `controller` over the root and lets the presentation finish.
  void present(const std::shared_ptr<UIViewController>& controller) {
    root_->presentViewController(controller, false);
    controller->view();  // loaded, so viewDidLoad has run
  }
  void settle() { platform::RunLoop::main().runUntilIdle(); }

  std::shared_ptr<UIViewController> root_ = UIViewController::make();
  std::shared_ptr<platform::UIWindow> window_ = platform::UIWindow::make();
};

TEST_F(PickersAndMailTest, ColourPickerPublishesChoicesToCurrentSubscribersAndCloses) {
  auto picker = ZyColorPickerViewController::make();
  present(picker);
  // The picker is its own delegate, which is how a choice made in it reaches its publisher.
  EXPECT_EQ(picker->delegate().get(), picker.get());
  // Two reads of the publisher feed from the same subject.
  std::vector<UIColor> first, second;
  auto a = picker->publisher().sink([&](const UIColor& c) { first.push_back(c); });
  picker->chooseColor(UIColor::redColor());
  auto b = picker->publisher().sink([&](const UIColor& c) { second.push_back(c); });
  picker->chooseColor(UIColor::blueColor());
  // Both vectors are compared before settle(), so the values must arrive during chooseColor and
  // not on a later turn of the loop.
  EXPECT_EQ(first, (std::vector<UIColor>{UIColor::redColor(), UIColor::blueColor()}));
  // The late subscriber never sees the colour chosen before it subscribed.
  EXPECT_EQ(second, (std::vector<UIColor>{UIColor::blueColor()}));
  settle();
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(PickersAndMailTest, FontPickerSendsPresentDescriptorsAndAlwaysCloses) {
  platform::UIFontPickerViewController::Configuration configuration;
  configuration.includeFaces = true;
  auto picker = ZyFontPickerViewController::make(configuration);
  EXPECT_TRUE(picker->configuration().includeFaces);
  std::vector<std::string> families;
  auto c =
      picker->publisher().sink([&](const UIFontDescriptor& d) { families.push_back(d.family()); });
  // One picker is presented twice, first dismissed with no descriptor and then with one. Both
  // rounds must close it, but the empty choice must not reach the sink, which leaves "Serif" as
  // the single entry.
  for (auto choice : {std::optional<UIFontDescriptor>(),
                      std::optional(UIFontDescriptor::fontDescriptorWithFamily("Serif"))}) {
    present(picker);
    picker->chooseFontDescriptor(choice);
    settle();
    EXPECT_EQ(root_->presentedViewController(), nullptr)
        << "with a descriptor: " << choice.has_value();
  }
  EXPECT_EQ(families, std::vector<std::string>{"Serif"});
}

TEST_F(PickersAndMailTest, MailDelegateDismissesTheComposerForEveryResult) {
  using platform::MFMailComposeResult;
  // The four composers share one delegate, and each gets an error along with its result, even
  // Sent, so closing must depend on neither.
  for (auto result : {MFMailComposeResult::Sent, MFMailComposeResult::Saved,
                      MFMailComposeResult::Cancelled, MFMailComposeResult::Failed}) {
    auto composer = platform::MFMailComposeViewController::make();
    composer->setMailComposeDelegate(ZyMailDelegate::shared());
    present(composer);
    composer->finishWithResult(result, platform::NSError("MFMailComposeErrorDomain", 1, "failed"));
    settle();
    EXPECT_EQ(root_->presentedViewController(), nullptr) << "result " << static_cast<int>(result);
  }
}

TEST(ZyMailDelegateTest, SharedInstanceIsMadeOnceUnderConcurrentFirstUse) {
  // Sized up front, so each thread writes to its own element and the vector never reallocates
  // while they run; no lock is needed.
  std::vector<const ZyMailDelegate*> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // The index is captured by value because the loop goes on changing i while the thread may
    // still be starting.
    threads.emplace_back([&seen, i] { seen[i] = ZyMailDelegate::shared().get(); });
  }
  // Joining comes before the reads below, since it makes the threads' writes visible here. A set
  // of size 1 then means that the eight pointers are equal.
  for (auto& t : threads) t.join();
  EXPECT_EQ(std::set<const ZyMailDelegate*>(seen.begin(), seen.end()).size(), 1u);
  EXPECT_NE(seen[0], nullptr);
  EXPECT_NE(ZyMailDelegate::make().get(), seen[0]);  // hosts may make their own
}

}  // namespace
}  // namespace corvane
