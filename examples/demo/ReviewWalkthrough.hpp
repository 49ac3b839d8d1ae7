#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DemoOptions.hpp"
#include "LookupService.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/NSObject.hpp"

namespace platform {
class UIViewController;
class UIWindowScene;
}  // namespace platform

namespace platform::swiftui {
class UIHostingController;
}

namespace corvane {
class Daroravu;
}

namespace demo {

// Walks a user through days of use of an application that links the review-prompting engine, on
// the manual clock, and prints a timeline of what the engine counts, decides and does.
class ReviewWalkthrough {
 public:
  explicit ReviewWalkthrough(const DemoOptions& options);
  ~ReviewWalkthrough();

  // Runs the whole walk-through; false when a step that must work did not.
  bool run();

 private:
  // One happy moment of a simulated day: the minute of the day and the points it earns.
  struct Moment {
    int minute;
    std::int64_t points;
    int raises;  // how many raises of `points`, half a second apart
    const char* what;
  };

  bool startEngine();
  void observeEngine();
  void launchApplication();
  void simulateDay(int day);
  void happyMoment(const Moment& moment);
  void explainEvaluation();
  void answerDeveloperMessage();
  // Waits until the screen's reviews arrived and were shown; false when none came.
  bool waitForReviews(platform::swiftui::UIHostingController& hosting);
  // Writes a PNG of the screen into the output folder and says where.
  void savePicture(platform::swiftui::UIHostingController& hosting, const std::string& name,
                   const std::string& what);
  void interruptWithACall();
  void goToBackground();
  void returnToForeground();
  void printStoredState();

  // Advances the manual clock to `minute` of the current simulated day (never backwards).
  void advanceToMinute(int minute);
  void advance(double seconds);
  // "[day  3 09:40:02]" for the clock's time plus `ahead` seconds.
  std::string timestamp(double ahead = 0) const;
  void say(const std::string& line, double ahead = 0) const;

  static std::vector<Moment> momentsOfDay(int day);

  DemoOptions options_;
  platform::ScopedManualClock clock_;
  const double start_;
  int day_ = 1;
  std::unique_ptr<LookupService> lookup_;
  std::shared_ptr<corvane::Daroravu> engine_;
  std::shared_ptr<platform::UIWindowScene> scene_;
  std::shared_ptr<platform::UIViewController> root_;
  std::vector<std::shared_ptr<platform::NSObject>> observers_;
  int ratingRequests_ = 0;
};

}  // namespace demo
