#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSNotification.hpp"
#include "platform/uikit/UIResponder.hpp"

namespace platform {

// Where a scene is in its life (raw values as the platform's).
enum class UISceneActivationState : int {
  Unattached = -1,
  ForegroundActive = 0,
  ForegroundInactive = 1,
  Background = 2,
};

inline const NSNotificationName UISceneWillConnectNotification{"UISceneWillConnectNotification"};
inline const NSNotificationName UISceneDidDisconnectNotification{
    "UISceneDidDisconnectNotification"};
inline const NSNotificationName UISceneDidActivateNotification{"UISceneDidActivateNotification"};
inline const NSNotificationName UISceneWillDeactivateNotification{
    "UISceneWillDeactivateNotification"};
inline const NSNotificationName UISceneWillEnterForegroundNotification{
    "UISceneWillEnterForegroundNotification"};
inline const NSNotificationName UISceneDidEnterBackgroundNotification{
    "UISceneDidEnterBackgroundNotification"};

// One instance of the application's user interface. Scenes are connected to the application and
// moved between states by it (UIApplication's host API); the application owns its connected
// scenes. A plain UIScene has no windows (UIWindowScene has). Main thread only.
class UIScene : public UIResponder {
 public:
  static std::shared_ptr<UIScene> make() { return std::shared_ptr<UIScene>(new UIScene()); }

  UISceneActivationState activationState() const { return state_; }
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }

 protected:
  UIScene() = default;

 private:
  friend class UIApplication;
  UISceneActivationState state_ = UISceneActivationState::Unattached;
  // Set while the application moves the scene; a move asked for meanwhile (by an observer of the
  // move's notifications) becomes the new target of the running move instead of nesting in it.
  bool moving_ = false;
  std::optional<UISceneActivationState> pendingTarget_;
  bool disconnectPending_ = false;
  std::string title_;
};

}  // namespace platform
