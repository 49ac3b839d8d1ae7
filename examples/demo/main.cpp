// corvane-demo: a headless host application that links the library.
//
// It makes a home directory and an application bundle, prints what the library knows about the
// application, shows the key-value stores keeping values across two runs of itself, and then
// walks a user through days of use of the review-prompting engine and through a settings screen
// built from the library's controls and containers, and lets the user pick another application
// icon.

#include <iostream>

#include "AppIconWalkthrough.hpp"
#include "ContainersWalkthrough.hpp"
#include "ControlsWalkthrough.hpp"
#include "Corvane/review/App.hpp"
#include "DemoEnvironment.hpp"
#include "DemoOptions.hpp"
#include "ReviewWalkthrough.hpp"
#include "ScreensWalkthrough.hpp"
#include "ShimmerPickerWalkthrough.hpp"
#include "StorePersistence.hpp"

namespace {

void printAppFacts() {
  std::cout << "== The application ==\n";
  std::cout << "  App::appBundleId    = " << corvane::App::appBundleId().value_or("(absent)")
            << "\n";
  std::cout << "  App::appDisplayName = " << corvane::App::appDisplayName().value_or("(absent)")
            << "\n";
  std::cout << "  App::appBundleName  = " << corvane::App::appBundleName().value_or("(absent)")
            << "\n";
  std::cout << "  App::appVersion     = " << corvane::App::appVersion() << "\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = demo::DemoOptions::parse(argc, argv, error);
  if (!options) {
    std::cerr << error;
    return error.rfind("usage", 0) == 0 ? 0 : 2;
  }
  demo::DemoEnvironment environment(options->home);
  if (options->storeRun) return demo::StorePersistence::runChild(*options->storeRun);
  if (options->iconCheck) return demo::AppIconWalkthrough::runCheck(*options->iconCheck);

  std::cout << "corvane-demo: home " << environment.home().string() << "\n\n";
  printAppFacts();
  std::cout << "== The key-value stores across two runs of the demo ==\n";
  if (!demo::StorePersistence::runTwice(environment.home().string())) {
    std::cout << "  the store check FAILED\n";
    return 1;
  }
  std::cout << "\n";
  const bool reviewed = demo::ReviewWalkthrough(*options).run();
  const bool controlsWork = demo::ControlsWalkthrough(options->out).run();
  const bool containersWork = demo::ContainersWalkthrough(options->out).run();
  const bool shimmerAndPickerWork = demo::ShimmerPickerWalkthrough(options->out).run();
  const bool iconsWork = demo::AppIconWalkthrough(options->out, environment.home().string()).run();
  const bool screensWork = demo::ScreensWalkthrough(options->out).run();
  const bool earlierWork =
      reviewed && controlsWork && containersWork && shimmerAndPickerWork && iconsWork;
  return earlierWork && screensWork ? 0 : 1;
}
