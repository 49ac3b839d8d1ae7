#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class UIWindowScene;

// The system's rating prompt. On the platform the system alone decides whether a prompt shows; the
// stand-in shows nothing and records every request so that hosts and tests can see what was
// asked, and in which scene.
class SKStoreReviewController {
 public:
  // One request for a rating prompt.
  struct Request {
    std::weak_ptr<UIWindowScene> scene;  // the scene the request named (may since be gone)
    double time = 0;                     // seconds since 1970, from the installed clock
  };
  using Observer = std::function<void(const std::shared_ptr<UIWindowScene>& scene)>;

  // Asks for the rating prompt in `scene`: records the request and tells the observer. A null
  // scene is recorded too (the platform ignores it; the record shows it was asked). Any thread.
  static void requestReviewInScene(const std::shared_ptr<UIWindowScene>& scene);

  // --- host and test API --------------------------------------------------------------------
  // Every request so far, oldest first.
  static std::vector<Request> recordedRequests();
  // Forgets the recorded requests.
  static void resetRecordedRequests();
  // Installs a callback run (on the requesting thread) at each request; null removes it.
  static void setObserver(Observer observer);
};

}  // namespace platform
