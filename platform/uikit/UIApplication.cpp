/*
 * Keeps the list of connected scenes and walks each one through its activation states one step at
 * a time, posting scene and application notifications on the way. The application's state is not
 * stored but counted from the scenes whenever it is needed. setSceneActivationState runs the loop,
 * nextState picks each step and enterState performs it. Calls made by observers during a move are
 * parked on the scene and picked up by that loop. Opened addresses are separate and have their own
 * mutex.
 */
#include "platform/uikit/UIApplication.hpp"

#include <algorithm>
#include <utility>

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/NSNotificationCenter.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"

namespace platform {

namespace {

// Orders the states from least to most active, so nextState can tell the direction of a move
// without relying on the enum's raw values.
int rank(UISceneActivationState state) {
  switch (state) {
    case UISceneActivationState::Unattached:
      return 0;
    case UISceneActivationState::Background:
      return 1;
    case UISceneActivationState::ForegroundInactive:
      return 2;
    case UISceneActivationState::ForegroundActive:
      return 3;
  }
  return 0;
}

bool isActive(UISceneActivationState state) {
  return state == UISceneActivationState::ForegroundActive;
}

bool isForeground(UISceneActivationState state) {
  return state == UISceneActivationState::ForegroundActive ||
         state == UISceneActivationState::ForegroundInactive;
}

// The state one step from `from` towards `to` (they differ).
UISceneActivationState nextState(UISceneActivationState from, UISceneActivationState to) {
  using S = UISceneActivationState;
  if (rank(to) > rank(from)) {
    // Going up, background is entered only when it is the target. Unattached to active therefore
    // takes two steps, while active down to unattached takes three, through inactive and
    // background.
    if (from == S::Unattached) return to == S::Background ? S::Background : S::ForegroundInactive;
    if (from == S::Background) return S::ForegroundInactive;
    return S::ForegroundActive;
  }
  if (from == S::ForegroundActive) return S::ForegroundInactive;
  if (from == S::ForegroundInactive) return S::Background;
  return S::Unattached;
}

}  // namespace

std::shared_ptr<UIApplication> UIApplication::sharedApplication() {
  static const std::shared_ptr<UIApplication> application(new UIApplication());
  return application;
}

std::shared_ptr<UIWindow> UIApplication::keyWindow() const {
  auto window = keyWindow_.lock();
  if (!window) return nullptr;
  auto scene = window->windowScene();
  // A window without a scene still counts as key; one whose scene was disconnected does not, even
  // if something keeps it alive.
  if (scene && !isConnected(scene.get())) return nullptr;
  return window;
}

UIApplicationState UIApplication::applicationState() const {
  if (countScenes(isActive) > 0) return UIApplicationState::Active;
  if (countScenes(isForeground) > 0) return UIApplicationState::Inactive;
  return UIApplicationState::Background;
}

void UIApplication::openURL(const URL& url, const UIApplicationOpenURLOptions& options,
                            std::function<void(bool)> completion) {
  URLOpener opener;
  {
    std::lock_guard lock(urlMutex_);
    openedURLs_.push_back(url);
    // The opener is copied so that it runs after the lock is released; it may then call openURL or
    // setURLOpener itself without deadlocking on the non-recursive mutex.
    opener = opener_;
  }
  bool opened = opener ? opener(url, options) : true;
  if (completion) {
    // The completion is queued even when the caller is on the main thread, so it never runs inside
    // openURL.
    DispatchQueue::main().async(
        [completion = std::move(completion), opened] { completion(opened); });
  }
}

std::shared_ptr<UIWindowScene> UIApplication::launch(
    const std::function<void(const std::shared_ptr<UIWindowScene>&)>& willConnect) {
  auto scene = UIWindowScene::make();
  // Order matters: the scene is connected before willConnect sets it up, and the launch
  // notification goes out before the scene becomes active.
  connectScene(scene);
  if (willConnect) willConnect(scene);
  if (!launched_) {
    // Set before posting, so an observer that calls launch again does not cause a second launch
    // notification.
    launched_ = true;
    post(UIApplicationDidFinishLaunchingNotification, shared_from_this());
  }
  setSceneActivationState(scene, UISceneActivationState::ForegroundActive);
  return scene;
}

void UIApplication::connectScene(const std::shared_ptr<UIScene>& scene) {
  if (!scene || isConnected(scene.get())) return;
  scene->state_ = UISceneActivationState::Unattached;
  scenes_.push_back(scene);
  post(UISceneWillConnectNotification, scene);
}

void UIApplication::setSceneActivationState(const std::shared_ptr<UIScene>& scene,
                                            UISceneActivationState state) {
  if (!scene || !isConnected(scene.get())) return;
  if (scene->moving_) {
    // Asked by an observer of the running move: that move heads here instead. Nesting would post
    // the step's notifications again before its state changed, and recurse without end.
    scene->pendingTarget_ = state;
    return;
  }
  scene->moving_ = true;
  auto target = state;
  // Observers may redirect the move; the bound keeps a tug of war from looping for ever.
  for (int steps = 0; steps < 16 && isConnected(scene.get()) && scene->state_ != target; ++steps) {
    stepTowards(*scene, target);
    // Taking the redirect also clears it, so it changes the target once and a later one can be
    // noticed.
    if (scene->pendingTarget_) target = *std::exchange(scene->pendingTarget_, std::nullopt);
  }
  scene->moving_ = false;
  scene->pendingTarget_.reset();
  // moving_ has to be false by now, otherwise disconnectScene would only park the request again.
  if (std::exchange(scene->disconnectPending_, false)) disconnectScene(scene);
}

void UIApplication::stepTowards(UIScene& scene, UISceneActivationState target) {
  enterState(scene, nextState(scene.state_, target));
}

void UIApplication::enterState(UIScene& scene, UISceneActivationState next) {
  using S = UISceneActivationState;
  // Strong references keep the scene and application alive through the posts, even if an observer
  // makes the list drop the scene.
  auto sceneObject = scene.shared_from_this();
  auto app = shared_from_this();
  S previous = scene.state_;
  if (next == S::ForegroundInactive && !isForeground(previous)) {
    post(UISceneWillEnterForegroundNotification, sceneObject);
    // This scene still has its old state, so a count of 0 means no other scene is in the
    // foreground. A scene coming from unattached, as at launch, posts no application notification
    // here.
    if (previous == S::Background && countScenes(isForeground) == 0) {
      post(UIApplicationWillEnterForegroundNotification, app);
    }
    scene.state_ = next;
  } else if (next == S::ForegroundActive) {
    // Counted before the change, because afterwards this scene would count itself and the result
    // could never be 0.
    int activeBefore = countScenes(isActive);
    scene.state_ = next;
    post(UISceneDidActivateNotification, sceneObject);
    if (activeBefore == 0) post(UIApplicationDidBecomeActiveNotification, app);
  } else if (previous == S::ForegroundActive) {
    post(UISceneWillDeactivateNotification, sceneObject);
    // The scene is still active while observers are told, so a count of 1 means it is the last
    // one. With two active scenes the count is 2 and the application stays active.
    if (countScenes(isActive) == 1) post(UIApplicationWillResignActiveNotification, app);
    scene.state_ = next;
  } else if (next == S::Background && previous == S::ForegroundInactive) {
    scene.state_ = next;
    post(UISceneDidEnterBackgroundNotification, sceneObject);
    // Here the state has already changed, so the last scene to leave the foreground gives 0 rather
    // than 1.
    if (countScenes(isForeground) == 0) post(UIApplicationDidEnterBackgroundNotification, app);
  } else {
    // Moves between unattached and background change the state silently.
    scene.state_ = next;
  }
}

void UIApplication::disconnectScene(const std::shared_ptr<UIScene>& scene) {
  if (!scene || !isConnected(scene.get())) return;
  if (scene->moving_) {
    // An observer of the scene's move: finish the move towards unattached first.
    scene->pendingTarget_ = UISceneActivationState::Unattached;
    scene->disconnectPending_ = true;
    return;
  }
  // Runs while the scene is still in the list, since setSceneActivationState ignores scenes that
  // are not connected.
  setSceneActivationState(scene, UISceneActivationState::Unattached);
  scenes_.erase(std::remove(scenes_.begin(), scenes_.end(), scene), scenes_.end());
  post(UISceneDidDisconnectNotification, scene);
}

void UIApplication::setURLOpener(URLOpener opener) {
  std::lock_guard lock(urlMutex_);
  opener_ = std::move(opener);
}

std::vector<URL> UIApplication::openedURLs() const {
  std::lock_guard lock(urlMutex_);
  // Returns a copy made under the lock, so the caller can read it while other threads open
  // addresses.
  return openedURLs_;
}

void UIApplication::reset() {
  scenes_.clear();
  keyWindow_.reset();
  launched_ = false;
  supportsAlternateIcons_ = true;
  alternateIconRequests_.clear();
  // Only the opener and the recorded addresses are shared between threads, so the lock starts
  // here.
  std::lock_guard lock(urlMutex_);
  opener_ = nullptr;
  openedURLs_.clear();
}

int UIApplication::countScenes(bool (*predicate)(UISceneActivationState)) const {
  return static_cast<int>(std::count_if(
      scenes_.begin(), scenes_.end(), [predicate](const auto& s) { return predicate(s->state_); }));
}

void UIApplication::post(const NSNotificationName& name, const std::shared_ptr<NSObject>& object) {
  NSNotificationCenter::defaultCenter()->postNotificationName(name, object);
}

// Compares by identity; connectScene admits no null scene, so a null pointer is never found.
bool UIApplication::isConnected(const UIScene* scene) const {
  return std::any_of(scenes_.begin(), scenes_.end(),
                     [scene](const auto& s) { return s.get() == scene; });
}

}  // namespace platform
