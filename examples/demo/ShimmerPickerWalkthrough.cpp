/*
 * Builds a small screen and plays two scenes on it: a shimmering button sampled at four moments,
 * then a colour chosen in a presented picker and carried by its publisher to a swatch.
 * buildScreen() has to come first, since it creates the window and fills the Screen that both the
 * button's handler and run() use. The handler creates the picker only when the tap arrives, and
 * run() then finds it in that shared struct. A failed check prints its text and clears ok_, the
 * value run() returns.
 */
#include "ShimmerPickerWalkthrough.hpp"

#include "DemoPictures.hpp"

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "Corvane/controllers/ZyColorPickerViewController.hpp"
#include "Corvane/controls/ShimmerButton.hpp"
#include "Corvane/controls/ZyButton.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/quartz/CGContext.hpp"
#include "platform/uikit/UIGraphicsImageRenderer.hpp"
#include "platform/uikit/UILabel.hpp"

namespace demo {

using namespace platform;

namespace {

// The frames in buildScreen() are fixed numbers laid out for this size: the top button ends at 340
// across and the swatch at 220 down.
constexpr double kPickerWidth = 360;
constexpr double kPickerHeight = 260;

// Fixed to three decimals so the printed samples line up: 0 and 0.5 give "[0.000, 0.500]", and an
// empty list gives "[]".
std::string describe(const std::vector<double>& stops) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(3) << "[";
  for (std::size_t i = 0; i < stops.size(); ++i) text << (i ? ", " : "") << stops[i];
  text << "]";
  return text.str();
}

}  // namespace

// The picker stays null until the button's handler has run, so it needs a test before use;
// buildScreen() fills the other members.
struct ShimmerPickerWalkthrough::Screen {
  std::shared_ptr<UIViewController> root;
  std::shared_ptr<corvane::ShimmerButton> upgrade;
  std::shared_ptr<UIView> swatch;
  std::shared_ptr<corvane::ZyButton> choose;
  std::shared_ptr<corvane::ZyColorPickerViewController> picker;
};

ShimmerPickerWalkthrough::ShimmerPickerWalkthrough(std::string outDir)
    : outDir_(std::move(outDir)), screen_(std::make_unique<Screen>()) {}

// Defaulted here, below the struct, because unique_ptr needs the complete Screen to delete it.
ShimmerPickerWalkthrough::~ShimmerPickerWalkthrough() = default;

void ShimmerPickerWalkthrough::buildScreen() {
  auto& s = *screen_;
  window_ = UIWindow::make(CGRect{0, 0, kPickerWidth, kPickerHeight});
  s.root = UIViewController::make();
  window_->setRootViewController(s.root);
  auto view = s.root->view();
  view->setBackgroundColor(UIColor::systemBackgroundColor());

  s.upgrade = corvane::ShimmerButton::make({20, 20, 320, 70});
  s.upgrade->setTitle("Go Premium", UIControlStateNormal);
  s.upgrade->titleLabel()->setFont(UIFont::boldSystemFontOfSize(40));
  s.upgrade->setGradientTint(UIColor::colorWithRed(0.55, 0.1, 0.6, 1));
  s.upgrade->setGradientHighlight(UIColor::colorWithRed(1, 0.85, 0.3, 1));
  view->addSubview(s.upgrade);

  s.swatch = UIView::make({20, 120, 100, 100});
  s.swatch->setBackgroundColor(UIColor::lightGrayColor());
  s.swatch->layer()->setCornerRadius(12);
  view->addSubview(s.swatch);

  s.choose = corvane::ZyButton::make({140, 145, 200, 50});
  s.choose->setTitle("Choose a colour", UIControlStateNormal);
  s.choose->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
  s.choose->setBackgroundColor(UIColor::systemBlueColor());
  s.choose->layer()->setCornerRadius(10);
  // The handler and the sink inside it capture this, so the walkthrough must outlive any call to
  // them.
  s.choose->setHandler([this] {
    auto& screen = *screen_;
    screen.picker = corvane::ZyColorPickerViewController::make();
    // Subscribed before the picker is presented, so a choice cannot arrive unheard. The
    // subscription is kept in a member because it has to last beyond this handler; another tap
    // replaces it.
    colourSubscription_ = screen.picker->publisher().sink([this](const UIColor& colour) {
      // The fallback affects only the printed numbers; the swatch receives the colour itself.
      auto rgba = colour.getRed().value_or(UIColor::RGBA{});
      std::cout << "  the publisher delivers the colour (" << rgba.red << ", " << rgba.green << ", "
                << rgba.blue << ")\n";
      screen_->swatch->setBackgroundColor(colour);
    });
    screen.root->presentViewController(screen.picker, true);
  });
  view->addSubview(s.choose);
  window_->makeKeyAndVisible();
}

// Hands the condition back so that a caller can stop when later steps depend on it. A later
// success does not set ok_ to true again.
bool ShimmerPickerWalkthrough::check(bool condition, const std::string& what) {
  if (!condition) {
    std::cout << "  FAILED: " << what << "\n";
    ok_ = false;
  }
  return condition;
}

void ShimmerPickerWalkthrough::writePicture(const std::string& name) {
  // Without a folder the window is not even drawn.
  if (outDir_.empty()) return;
  if (const auto path = writePNG(drawWindow(*window_), outDir_, name + ".png"))
    std::cout << "  picture: " << *path << "\n";
}

bool ShimmerPickerWalkthrough::run() {
  std::cout << "== Containers: a shimmering button and a colour picked through its publisher ==\n";
  buildScreen();
  auto& s = *screen_;
  window_->layoutIfNeeded();  // the layout pass starts the sweep
  double elapsed = 0;
  for (double at : {0.0, 1.25, 2.5, 3.75}) {
    // The listed times count from the start while the clock takes a step, so the difference is
    // passed: 0, then 1.25 three times.
    clock_.clock().advance(at - elapsed);
    elapsed = at;
    // The presentation layer carries the values of the running animation at the clock's present
    // time; the layer itself would give its resting stops.
    auto shown = s.upgrade->gradientLayer()->presentationLayer()->valueForKeyPath("locations");
    auto stops = shown ? std::get<std::vector<double>>(*shown) : std::vector<double>{};
    std::cout << "  at " << at << " s the band's stops are " << describe(stops) << "\n";
    writePicture(timedPictureName("shimmer-button", at));
  }
  // Compares the whole list, so a missing sweep, a second animation or another key would each
  // fail.
  check(s.upgrade->gradientLayer()->animationKeys() == std::vector<std::string>{"locations"},
        "one sweep runs under \"locations\"");

  std::cout << "  tap \"Choose a colour\"\n";
  // The centre of the button framed at (140, 145) with size 200 by 50: 140 + 100 and 145 + 25.
  window_->tapAtPoint({240, 170});
  RunLoop::main().runUntilIdle();
  // The first test is needed because two null pointers would compare equal, and a tap that did
  // nothing would pass. On failure ok_ is already false, so the return reports it.
  if (!check(s.picker && s.root->presentedViewController() == s.picker, "the picker is shown"))
    return ok_;
  std::cout << "  the user picks an orange\n";
  s.picker->chooseColor(UIColor::colorWithRed(1, 0.55, 0.1, 1));
  RunLoop::main().runUntilIdle();
  check(s.swatch->backgroundColor() == UIColor::colorWithRed(1, 0.55, 0.1, 1),
        "the swatch shows the chosen colour");
  check(!s.root->presentedViewController(), "the picker closed itself");
  std::cout << "  the picker is " << (s.root->presentedViewController() ? "still shown" : "closed")
            << "\n";
  writePicture("colour-picked");
  std::cout << "\n";
  return ok_;
}

}  // namespace demo
