/*
 * Finds the view controller on top by choosing one window and then following presentations from
 * its root. foregroundWindow picks the window, using isForeground on each window scene, and
 * topMostViewController walks from there until a controller presents nothing. No result is kept,
 * so a later call sees the scenes as they are then.
 */
#include "Corvane/uikit/UIApplicationExtensions.hpp"

#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"

namespace corvane {

namespace {

using platform::UISceneActivationState;

bool isForeground(UISceneActivationState state) {
  return state == UISceneActivationState::ForegroundActive ||
         state == UISceneActivationState::ForegroundInactive;
}

std::shared_ptr<platform::UIWindow> foregroundWindow(const platform::UIApplication& application) {
  for (const auto& scene : application.connectedScenes()) {
    // A connected scene need not be a window scene; the cast gives null for any other kind, which
    // is passed over.
    auto windowScene = std::dynamic_pointer_cast<platform::UIWindowScene>(scene);
    // The first foreground window scene decides, even when it has no key window.
    if (windowScene && isForeground(windowScene->activationState()))
      return windowScene->keyWindow();
  }
  return application.keyWindow();
}

}  // namespace

std::shared_ptr<platform::UIViewController> topMostViewController(
    const platform::UIApplication& application) {
  const auto window = foregroundWindow(application);
  if (!window) return nullptr;
  auto controller = window->rootViewController();
  // A null root skips the loop and is returned as it is.
  while (controller) {
    auto presented = controller->presentedViewController();
    if (!presented) break;
    controller = std::move(presented);
  }
  return controller;
}

}  // namespace corvane
