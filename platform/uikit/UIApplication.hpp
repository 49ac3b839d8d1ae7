#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <optional>

#include "platform/foundation/NSError.hpp"
#include "platform/foundation/NSNotification.hpp"
#include "platform/foundation/PlistValue.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/uikit/UIResponder.hpp"
#include "platform/uikit/UIScene.hpp"

namespace platform {

class UIWindow;
class UIWindowScene;

// The application's own state, derived from its scenes (raw values as the platform's).
enum class UIApplicationState : int { Active = 0, Inactive = 1, Background = 2 };

// The direction the user interface runs in (raw values as the platform's).
enum class UIUserInterfaceLayoutDirection : long { LeftToRight = 0, RightToLeft = 1 };

inline const NSNotificationName UIApplicationDidFinishLaunchingNotification{
    "UIApplicationDidFinishLaunchingNotification"};
inline const NSNotificationName UIApplicationDidBecomeActiveNotification{
    "UIApplicationDidBecomeActiveNotification"};
inline const NSNotificationName UIApplicationWillResignActiveNotification{
    "UIApplicationWillResignActiveNotification"};
inline const NSNotificationName UIApplicationDidEnterBackgroundNotification{
    "UIApplicationDidEnterBackgroundNotification"};
inline const NSNotificationName UIApplicationWillEnterForegroundNotification{
    "UIApplicationWillEnterForegroundNotification"};

// Options of openURL (the platform's UIApplicationOpenURLOptionsKey dictionary).
using UIApplicationOpenURLOptions = std::map<std::string, PlistValue>;

// The running application: its connected scenes, its key window, and opening addresses.
//
// Scenes: the application owns its connected scenes; the host (the demo, tests) connects them and
// moves them between states with the host API below, as the system would. Each move goes through
// the states in between (unattached → foreground-inactive → foreground-active, and back through
// background), posting on the default notification centre, on the calling thread:
//   - the scene notifications (UIScene...Notification, the scene as object) at each step;
//   - UIApplicationWillEnterForegroundNotification when the first scene enters the foreground,
//     UIApplicationDidBecomeActiveNotification each time the application becomes active (a scene
//     becomes foreground-active while no other is), UIApplicationWillResignActiveNotification when
//     the last active scene deactivates, UIApplicationDidEnterBackgroundNotification when the last
//     foreground scene enters the background (the application as object).
//
// Opening addresses: openURL hands the address to the opener the host installed; without one it
// is only recorded and reported as opened. Nothing ever runs a shell or command with it. Every
// address asked for is recorded (openedURLs), whichever opener ran.
//
// Alternate icons: the names the main bundle declares under "CFBundleIcons" →
// "CFBundleAlternateIcons" can be chosen; an absent name is the primary icon. The choice is kept
// in a small store of its own in the home directory (domain "<bundle identifier>.alternate-icon"),
// so it survives a relaunch over the same home, as the system keeps it for an installed
// application.
//
// Main thread only, except openedURLs and the opener setting, which are safe from any thread.
class UIApplication : public UIResponder {
 public:
  // Decides whether an address opened; runs on the thread that called openURL.
  using URLOpener = std::function<bool(const URL&, const UIApplicationOpenURLOptions&)>;

  static std::shared_ptr<UIApplication> sharedApplication();

  // The connected scenes in the order they connected (the platform's set has no defined order).
  std::vector<std::shared_ptr<UIScene>> connectedScenes() const { return scenes_; }
  // The window made key last, while it is alive and in a connected scene or in no scene.
  std::shared_ptr<UIWindow> keyWindow() const;
  UIApplicationState applicationState() const;
  // The application's layout direction, which views inherit (left to right by default; a host
  // sets it for a right-to-left language).
  UIUserInterfaceLayoutDirection userInterfaceLayoutDirection() const { return layoutDirection_; }
  void setUserInterfaceLayoutDirection(UIUserInterfaceLayoutDirection direction) {
    layoutDirection_ = direction;
  }

  // Opens `url` with the opener; the completion (if any) runs on the main queue with the opener's
  // answer (true without an opener).
  void openURL(const URL& url, const UIApplicationOpenURLOptions& options = {},
               std::function<void(bool)> completion = nullptr);

  // Whether the application may change its icon (a platform setting, true by default).
  bool supportsAlternateIcons() const { return supportsAlternateIcons_; }
  // The current alternate icon's name; absent while the primary icon is in use.
  std::optional<std::string> alternateIconName() const;
  // Asks for the icon `name` (absent: the primary icon). The completion, when given, runs once on
  // the main queue: with no error when the icon changed, with an error (and nothing changed) when
  // alternate icons are not supported (NSCocoaErrorDomain, NSFeatureUnsupportedError) or `name`
  // is not declared by the main bundle (NSPOSIXErrorDomain, ENOENT).
  void setAlternateIconName(
      const std::optional<std::string>& name,
      std::function<void(const std::optional<NSError>&)> completion = nullptr);

  // --- host and test API --------------------------------------------------------------------
  // Host setting: whether alternate icons are supported.
  void setSupportsAlternateIcons(bool supported) { supportsAlternateIcons_ = supported; }
  // Every name setAlternateIconName was asked for, in order (absent: the primary icon).
  const std::vector<std::optional<std::string>>& alternateIconRequests() const {
    return alternateIconRequests_;
  }
  // Connects a new window scene, lets `willConnect` set it up (make its window, as a scene
  // delegate does), posts UIApplicationDidFinishLaunchingNotification the first time, and moves
  // the scene to foreground-active. Returns the scene.
  std::shared_ptr<UIWindowScene> launch(
      const std::function<void(const std::shared_ptr<UIWindowScene>&)>& willConnect = nullptr);
  // Connects `scene` (state unattached, UISceneWillConnectNotification); ignored when null or
  // already connected.
  void connectScene(const std::shared_ptr<UIScene>& scene);
  // Moves a connected scene to `state` through the states in between, posting as described
  // above. Ignored for a scene that is not connected. Called (or disconnectScene called) by an
  // observer while the scene is moving, it redirects the running move after its current step.
  // A tug of war between observers ends after 16 steps.
  void setSceneActivationState(const std::shared_ptr<UIScene>& scene, UISceneActivationState state);
  // Moves the scene to unattached, then disconnects it (UISceneDidDisconnectNotification).
  void disconnectScene(const std::shared_ptr<UIScene>& scene);
  // Installs the opener (null: the default, which records only).
  void setURLOpener(URLOpener opener);
  // Every address openURL was asked to open, in order.
  std::vector<URL> openedURLs() const;
  // Test API: disconnects every scene (without notifications), forgets the key window, the
  // opened addresses, the opener, the launch and the icon requests; alternate icons are supported
  // again. The chosen icon stays in its store, as it would across a relaunch.
  void reset();

  // Used by windows: records `window` as the application's key window.
  void setKeyWindow(const std::shared_ptr<UIWindow>& window) { keyWindow_ = window; }

 private:
  UIApplication() = default;

  // One step from `scene`'s state towards `target`, posting the notifications of that step.
  void stepTowards(UIScene& scene, UISceneActivationState target);
  void enterState(UIScene& scene, UISceneActivationState next);
  int countScenes(bool (*predicate)(UISceneActivationState)) const;
  void post(const NSNotificationName& name, const std::shared_ptr<NSObject>& object);
  bool isConnected(const UIScene* scene) const;

  std::vector<std::shared_ptr<UIScene>> scenes_;
  std::weak_ptr<UIWindow> keyWindow_;
  bool launched_ = false;

  mutable std::mutex urlMutex_;
  URLOpener opener_;
  std::vector<URL> openedURLs_;

  UIUserInterfaceLayoutDirection layoutDirection_ = UIUserInterfaceLayoutDirection::LeftToRight;
  bool supportsAlternateIcons_ = true;
  std::vector<std::optional<std::string>> alternateIconRequests_;
};

}  // namespace platform
