#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/quartz/CGGeometry.hpp"

namespace platform {
class UIImage;
class UIViewController;
class UIWindow;
class UIWindowScene;
}  // namespace platform

namespace corvane::gallery {

// The device an entry is drawn on: its size in points and its scale (pixels per point).
struct GalleryDevice {
  double width = 390;
  double height = 844;
  double scale = 3;
};

// What one shown entry lives in: a key window of the device's size in the gallery's scene, the
// layout direction the user chose, and everything the entry keeps alive while it is shown.
// Main thread only. Destroying the stage runs the entry's leave actions, then takes its window
// off the scene.
class GalleryStage {
 public:
  using LogSink = std::function<void(const std::string& line)>;

  GalleryStage(const std::shared_ptr<platform::UIWindowScene>& scene, const GalleryDevice& device,
               bool rightToLeft, LogSink log);
  ~GalleryStage();
  GalleryStage(const GalleryStage&) = delete;
  GalleryStage& operator=(const GalleryStage&) = delete;

  platform::UIWindow& window() const { return *window_; }
  const std::shared_ptr<platform::UIWindow>& sharedWindow() const { return window_; }
  // Sets the window's root controller.
  void setRootViewController(const std::shared_ptr<platform::UIViewController>& controller);

  platform::CGSize size() const { return {device_.width, device_.height}; }
  const GalleryDevice& device() const { return device_; }
  bool isRightToLeft() const { return rightToLeft_; }

  // Keeps `object` alive while the entry is shown (subscriptions, observers, helpers).
  void keep(std::shared_ptr<void> object);
  // Runs `action` when the entry is replaced (before its window goes).
  void onLeave(std::function<void()> action);
  // A line for the page's log ("the switch turned on").
  void log(const std::string& line) const;

  // Lays the window out and draws it at the device's scale, on white.
  std::shared_ptr<platform::UIImage> draw() const;

 private:
  GalleryDevice device_;
  bool rightToLeft_;
  LogSink log_;
  std::shared_ptr<platform::UIWindow> window_;
  std::vector<std::shared_ptr<void>> kept_;
  std::vector<std::function<void()>> leaveActions_;
};

}  // namespace corvane::gallery
