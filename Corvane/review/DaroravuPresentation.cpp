// How the review-prompt engine reaches the user: the system rating prompt, the App Store
// write-review page and the developer message screen.

#include "Corvane/devmessage/DevMessageView.hpp"
#include "Corvane/review/Daroravu.hpp"
#include "Corvane/uikit/UIApplicationExtensions.hpp"
#include "Corvane/util/ServiceHosts.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/NSUserDefaults.hpp"
#include "platform/storekit/SKStoreReviewController.hpp"
#include "platform/swiftui/UIHostingController.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIWindowScene.hpp"

namespace corvane {

namespace {

// The first connected window scene that is foreground-active; scenes that are only inactive, in
// the background or unattached do not count.
std::shared_ptr<platform::UIWindowScene> foregroundActiveWindowScene() {
  for (const auto& scene : platform::UIApplication::sharedApplication()->connectedScenes()) {
    auto windowScene = std::dynamic_pointer_cast<platform::UIWindowScene>(scene);
    if (windowScene &&
        windowScene->activationState() == platform::UISceneActivationState::ForegroundActive)
      return windowScene;
  }
  return nullptr;
}

}  // namespace

void Daroravu::showReviewRequest() {
  auto self = sharedAs<Daroravu>();
  // Always queued, even from the main thread: the caller returns at once.
  platform::DispatchQueue::main().async([self] {
    const auto scene = foregroundActiveWindowScene();
    if (!scene) return;
    platform::SKStoreReviewController::requestReviewInScene(scene);
    self->report(kReviewRequestEvent);
  });
}

void Daroravu::openReviewPage() {
  const auto identifier = appStoreId();
  // A negative identifier (only a host can set one) names no App Store page: it is treated as
  // absent rather than opening the page of some other number.
  if (!identifier || *identifier < 0) return;
  const auto address =
      platform::URL::URLWithString("https://" + ServiceHosts::appStoreWebHost() + "/app/id" +
                                   std::to_string(*identifier) + "?action=write-review");
  if (!address) return;
  platform::UIApplication::sharedApplication()->openURL(*address, {}, nullptr);
  platform::NSUserDefaults::standardUserDefaults()->setDouble(
      platform::Date::now().timeIntervalSince1970(), kLastReviewShownKey);
  report(kOpenReviewPageEvent);
}

void Daroravu::presentDeveloperMessage() {
  const auto presenter = topMostViewController(*platform::UIApplication::sharedApplication());
  if (!presenter) return;
  // The screen's Write Review button opens the page through the engine of the moment.
  auto controller = platform::swiftui::UIHostingController::make(
      DevMessageView([] { Daroravu::instance()->openReviewPage(); }));
  presenter->presentViewController(controller, true, nullptr);
}

}  // namespace corvane
