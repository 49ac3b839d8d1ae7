/*
 * Builds sample screens for the gallery and registers them under names of the form "group /
 * state". Registration builds nothing: a callback makes its screen when it is called with a
 * GalleryStage, installs it as the stage's root controller, and reports taps and choices through
 * the stage's log. What must outlast the callback, such as a picker subscription, is handed to the
 * stage, and clean-up goes to onLeave. Handlers hold the stage by plain reference, so the stage
 * has to outlive the controls they belong to. The developer message entries also set the answer of
 * one shared lookup service before their screen appears.
 */
#include "LibraryEntries.hpp"

#include "DemoPictures.hpp"

#include "Corvane/appicon/AppIconViewController.hpp"
#include "Corvane/controllers/ModalContainerViewController.hpp"
#include "Corvane/controllers/ZyBottomBannerViewController.hpp"
#include "Corvane/controllers/ZyColorPickerViewController.hpp"
#include "Corvane/controllers/ZyFontPickerViewController.hpp"
#include "Corvane/controllers/ZyNavigationController.hpp"
#include "Corvane/controllers/ZyTabBarController.hpp"
#include "Corvane/controls/CountDownTimer.hpp"
#include "Corvane/controls/ShimmerButton.hpp"
#include "Corvane/controls/UIActionSegmentedControl.hpp"
#include "Corvane/controls/UIActionSwitch.hpp"
#include "Corvane/controls/UIInsetLabel.hpp"
#include "Corvane/controls/UIMenuButton.hpp"
#include "Corvane/controls/ZyButton.hpp"
#include "Corvane/controls/ZyLabel.hpp"
#include "Corvane/controls/ZyTextView.hpp"
#include "Corvane/controls/ZyToastView.hpp"
#include "Corvane/devmessage/DevMessageView.hpp"
#include "Corvane/gallery/GalleryEntries.hpp"
#include "Corvane/gallery/GalleryStage.hpp"
#include "Corvane/review/Daroravu.hpp"
#include "Corvane/swiftui/ViewExtensions.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/quartz/CALayer.hpp"
#include "platform/quartz/CGContext.hpp"
#include "platform/swiftui/Animation.hpp"
#include "platform/swiftui/HStack.hpp"
#include "platform/swiftui/Shapes.hpp"
#include "platform/swiftui/Text.hpp"
#include "platform/swiftui/UIHostingController.hpp"
#include "platform/swiftui/VStack.hpp"
#include "platform/uikit/UIAction.hpp"
#include "platform/uikit/UIColor.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIMenu.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace gallery {

using namespace platform;
namespace ui = platform::swiftui;
using corvane::gallery::addEntry;
using corvane::gallery::GalleryStage;

namespace {

// --- shared pieces ----------------------------------------------------------------------------

std::shared_ptr<UILabel> label(const std::string& text, const CGRect& frame, double size = 17,
                               bool bold = false) {
  auto view = UILabel::make(frame);
  view->setText(text);
  view->setFont(bold ? UIFont::boldSystemFontOfSize(size) : UIFont::systemFontOfSize(size));
  return view;
}

// A plain screen with a large title at the top, for the controls to sit on.
std::shared_ptr<UIViewController> screenTitled(const std::string& title,
                                               const UIColor& color = UIColor::whiteColor()) {
  // The title goes in twice: the controller's own title is what a tab bar or navigation bar reads,
  // while the label draws it inside the view. The label covers y 70 to 110, so content placed from
  // y 140 down stays clear of it.
  auto controller = UIViewController::make();
  controller->setTitle(title);
  controller->view()->setBackgroundColor(color);
  controller->view()->addSubview(label(title, {20, 70, 350, 40}, 28, true));
  return controller;
}

// Returns the screen after it has become the stage's root, so whatever a caller adds next goes
// into the view already on show.
std::shared_ptr<UIViewController> showScreen(GalleryStage& stage, const std::string& title) {
  auto screen = screenTitled(title);
  stage.setRootViewController(screen);
  return screen;
}

// SwiftUI screens follow the stage's layout direction through their environment.
void applyDirection(ui::UIHostingController& hosting, const GalleryStage& stage) {
  // A left-to-right stage leaves the environment untouched. Callers apply this before they present
  // the controller or make it the root, so the first layout already has the right direction.
  if (!stage.isRightToLeft()) return;
  hosting.setEnvironment([](ui::EnvironmentValues& values) {
    values.layoutDirection = ui::LayoutDirection::rightToLeft;
  });
}

// --- developer message --------------------------------------------------------------------------

void developerMessage(GalleryStage& stage, demo::LookupService& service,
                      demo::LookupService::Reviews reviews, bool scrolled) {
  // The service is shared by the developer message entries, so its answer is chosen anew on each
  // call, and before the screen exists; otherwise the new screen could be given the answer left by
  // the entry opened before it.
  service.setReviews(reviews);
  auto home = screenTitled("All Notes");
  stage.setRootViewController(home);
  // As the review engine presents it: Write Review opens the page through the engine.
  auto hosting = ui::UIHostingController::make(
      corvane::DevMessageView([] { corvane::Daroravu::instance()->openReviewPage(); }));
  hosting->setTitle("Developer message");
  applyDirection(*hosting, stage);
  // Presented over the home screen rather than set as the root, and without animation, so the
  // entry starts in its final state.
  home->presentViewController(hosting, false);
  if (!scrolled) return;
  // The reviews arrive from the session's thread; once they are shown, the list is scrolled
  // down, as a reader's thumb would.
  auto weakHosting = std::weak_ptr<ui::UIHostingController>(hosting);
  // The function lives behind a shared pointer because it has to queue itself again: the lambda
  // needs a handle to the very function it is stored in.
  auto scrollOnce = std::make_shared<std::function<void()>>();
  *scrollOnce = [weakHosting, scrollOnce] {
    // The weak pointer keeps the polling from holding the screen alive. Once the screen is gone
    // the lock fails, and the function returns without queueing another look.
    auto screen = weakHosting.lock();
    if (!screen) return;
    const auto* view = screen->rootView().as<corvane::DevMessageView>();
    // An answer that has not arrived and a list that is empty both count as "not yet". Scrolling
    // waits for real rows, happens once, and ends the polling by returning.
    if (view && view->reviews.wrappedValue() && !view->reviews.wrappedValue()->empty()) {
      screen->setScrollOffset({0, 1400});
      return;
    }
    // Looks again 0.05 seconds later, so the scroll follows the arrival of the reviews by about
    // that long at most when the main queue is idle.
    DispatchQueue::main().asyncAfter(DispatchTime::now() + 0.05, *scrollOnce);
  };
  // The first look is queued, not called, so it runs after this function has returned and the main
  // queue gets its turn.
  DispatchQueue::main().async(*scrollOnce);
  // The stored lambda holds the shared pointer that holds the lambda, a cycle that would never be
  // freed by itself. Emptying the function when the stage is left breaks it.
  stage.onLeave([scrollOnce] { *scrollOnce = nullptr; });
}

// --- controls -----------------------------------------------------------------------------------

void switchEntry(GalleryStage& stage) {
  auto screen = showScreen(stage, "Reminders");
  screen->view()->addSubview(label("Remind me daily", {20, 140, 240, 31}));
  auto toggle = corvane::UIActionSwitch::make({319, 140, 51, 31});
  // The handler reads the state from the control it is given and does not capture the switch; a
  // captured shared pointer would make the switch own itself through its own action.
  toggle->setAction([&stage](const std::shared_ptr<corvane::UIActionSwitch>& control) {
    stage.log(std::string("the switch turned ") + (control->isOn() ? "on" : "off"));
  });
  screen->view()->addSubview(toggle);
}

void segmentedEntry(GalleryStage& stage) {
  auto screen = showScreen(stage, "Period");
  auto control = corvane::UIActionSegmentedControl::makeWithItems(
      {std::string("Day"), std::string("Week"), std::string("Month")});
  control->setFrame({20, 140, 350, 32});
  // The first segment is selected before the action is attached, so this initial choice cannot
  // reach the log. Indexes count from 0: choosing "Week" logs "segment 1 chosen".
  control->setSelectedSegmentIndex(0);
  control->setAction([&stage](const std::shared_ptr<corvane::UIActionSegmentedControl>& c) {
    stage.log("segment " + std::to_string(c->selectedSegmentIndex()) + " chosen");
  });
  screen->view()->addSubview(control);
}

void menuButtonEntry(GalleryStage& stage) {
  auto screen = showScreen(stage, "Sharing");
  // The two menu actions log the choice, while the open action set further down logs the opening,
  // so the log can tell a menu that was merely opened from one that was used.
  auto menu = UIMenu::menuWithChildren(
      {UIAction::actionWithTitle("Copy link", nullptr, "",
                                 [&stage](UIAction&) { stage.log("copy link chosen"); }),
       UIAction::actionWithTitle("Share", nullptr, "",
                                 [&stage](UIAction&) { stage.log("share chosen"); })});
  auto button = corvane::UIMenuButton::makeWithMenu(menu);
  // Centred on a screen 390 points wide: 120 + 150 / 2 = 195.
  button->setFrame({120, 140, 150, 44});
  button->setTitle("Share…", UIControlStateNormal);
  button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
  button->setBackgroundColor(UIColor::systemBlueColor());
  button->layer()->setCornerRadius(10);
  button->setOpenMenuAction([&stage] { stage.log("the menu opened"); });
  screen->view()->addSubview(button);
}

// Serves two entries: with `spinner` it shows a label with a busy indicator and returns early,
// otherwise a label with inset text.
void insetLabelEntry(GalleryStage& stage, bool spinner) {
  auto screen = showScreen(stage, spinner ? "Syncing" : "Inset label");
  if (spinner) {
    auto sync = corvane::ZyLabel::make({20, 140, 350, 44});
    sync->setText("Syncing your notes");
    sync->setTextAlignment(NSTextAlignment::Center);
    sync->setBackgroundColor(UIColor::secondarySystemBackgroundColor());
    sync->setShowSpinner(true);
    screen->view()->addSubview(sync);
    return;
  }
  auto inset = corvane::UIInsetLabel::make({20, 140, 350, 80});
  inset->setText("Text inset by 20 points on every side, wrapping onto a second line");
  // Zero lifts the limit on lines; with UILabel's usual single line the text would be cut off
  // instead of wrapping. The insets of 20 leave 310 x 40 of the 350 x 80 frame for the text.
  inset->setNumberOfLines(0);
  inset->setTextInsets({20, 20, 20, 20});
  inset->setBackgroundColor(UIColor::colorWithRed(1, 0.96, 0.8, 1));
  screen->view()->addSubview(inset);
}

void textViewEntry(GalleryStage& stage) {
  auto screen = showScreen(stage, "Note");
  auto note = corvane::ZyTextView::make({20, 140, 350, 140});
  note->setFont(UIFont::systemFontOfSize(17));
  note->setBackgroundColor(UIColor::secondarySystemBackgroundColor());
  note->setTextAlignment(NSTextAlignment::Center);
  note->setPlaceholderString("Write a note for today");
  note->avoidKeyboard();
  screen->view()->addSubview(note);
  // The note ends at y 280 (140 + 140), so the hint starts 20 points below it.
  screen->view()->addSubview(label("Tap the note, then type", {20, 300, 350, 24}, 15));
}

void toastEntry(GalleryStage& stage) {
  auto screen = showScreen(stage, "Saved");
  // Centred across a 390-point screen (95 + 200 / 2 = 195). The toast is an ordinary subview here,
  // and this entry sets up nothing that takes it away again.
  auto toast = corvane::ZyToastView::make({95, 200, 200, 110});
  toast->setBackgroundColor(UIColor::systemBackgroundColor());
  toast->layer()->setCornerRadius(12);
  toast->layer()->setBorderWidth(1);
  toast->layer()->setBorderColor(UIColor::separatorColor().CGColor());
  toast->imageView()->setImage(demo::savedBadge());
  toast->textLabel()->setText("Saved, and shared with your team");
  screen->view()->addSubview(toast);
}

void countdownEntry(GalleryStage& stage) {
  auto screen = showScreen(stage, "Offer");
  auto offer = corvane::CountDownTimer::make({20, 140, 350, 30});
  offer->setTextAlignment(NSTextAlignment::Center);
  offer->setFont(UIFont::boldSystemFontOfSize(17));
  offer->setPrefix("Offer ends in ");
  // The deadline is a point in time, not a duration, so it is counted from the clock's present;
  // each visit therefore starts with the same 3723 left, whenever the entry is opened.
  offer->setDeadline(Clock::current()->now() + 3723);
  screen->view()->addSubview(offer);
  // The callback shares ownership of the timer, so the label still exists when the stage is left
  // and its deadline can be reset to 0.
  stage.onLeave([offer] { offer->setDeadline(0); });
}

// --- containers ---------------------------------------------------------------------------------

void tabBarEntry(GalleryStage& stage) {
  auto tabs = corvane::ZyTabBarController::make();
  // The tabs differ in background colour as well as title, so a change of tab is plain to see. The
  // colours belong to the screens, not to the tab bar.
  tabs->setViewControllers({screenTitled("Home"),
                            screenTitled("Search", UIColor::colorWithRed(1, 0.96, 0.8, 1)),
                            screenTitled("Profile", UIColor::colorWithRed(0.85, 0.95, 0.87, 1))});
  stage.setRootViewController(tabs);
}

void modalEntry(GalleryStage& stage) {
  auto host = showScreen(stage, "Library");
  auto container = corvane::ModalContainerViewController::make(
      screenTitled("Details", UIColor::secondarySystemBackgroundColor()));
  container->setTitle("Modal container");
  container->setOnViewWillDisappear([&stage] { stage.log("the modal container went away"); });
  // The style has to be set before the presentation, which is when UIKit reads it; a later change
  // would not affect the container already on show.
  container->setModalPresentationStyle(UIModalPresentationStyle::FullScreen);
  host->presentViewController(container, false);
}

void bannerEntry(GalleryStage& stage) {
  auto reader = screenTitled("Reader");
  auto container = corvane::ZyBottomBannerViewController::make(reader);
  stage.setRootViewController(container);
  auto toggle = corvane::ZyButton::make({20, 140, 200, 44});
  toggle->setTitle("Toggle the banner", UIControlStateNormal);
  toggle->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
  toggle->setBackgroundColor(UIColor::systemBlueColor());
  toggle->layer()->setCornerRadius(10);
  // The container owns the reader, whose view owns the button, whose handler would own the
  // container. A strong pointer in the handler would close that ring and keep all of them alive,
  // so the handler takes a weak one.
  std::weak_ptr<corvane::ZyBottomBannerViewController> weak = container;
  toggle->setHandler([weak] {
    auto shown = weak.lock();
    if (!shown) return;
    // The container itself is the record of whether the banner is shown, so no separate flag can
    // fall out of step with it. A first tap finds no bottom view and adds a new strip, a second
    // removes it, a third builds another.
    if (shown->bottomView()) {
      shown->setBottomView(nullptr);
      return;
    }
    auto strip = UIView::make({0, 0, 390, 60});
    strip->setBackgroundColor(UIColor::colorWithRed(0.2, 0.45, 0.9, 1));
    // Centred vertically in the strip: 20 points above the text, 20 for it and 20 below make the
    // 60.
    auto text = label("A 60-point banner", {16, 20, 300, 20});
    text->setTextColor(UIColor::whiteColor());
    strip->addSubview(text);
    shown->setBottomView(strip);
  });
  reader->view()->addSubview(toggle);
}

void navigationEntry(GalleryStage& stage) {
  auto first = screenTitled("Folders");
  auto navigation = corvane::ZyNavigationController::make(first);
  auto open = corvane::ZyButton::make({20, 140, 200, 44});
  open->setTitle("Open a folder", UIControlStateNormal);
  open->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
  open->setBackgroundColor(UIColor::systemBlueColor());
  open->layer()->setCornerRadius(10);
  // Weak for the same reason as in the banner entry: the navigation controller holds the first
  // screen, and through it the button and this handler.
  std::weak_ptr<corvane::ZyNavigationController> weak = navigation;
  open->setHandler([weak] {
    // Each tap builds a new "Recipes" screen, since a view controller may be on a navigation stack
    // just once.
    if (auto shown = weak.lock()) shown->pushViewController(screenTitled("Recipes"), true);
  });
  first->view()->addSubview(open);
  stage.setRootViewController(navigation);
}

// --- shimmer ------------------------------------------------------------------------------------

// A placeholder of a list while its content loads: rows of an avatar and three grey lines.
auto loadingList() {
  // The return type is deduced from the view expression, so this definition has to stand above its
  // use in shimmerEntry.
  const ui::Color grey(0.78, 0.78, 0.8);
  // The rows are erased to AnyView so that they can share one vector. A row's height comes from
  // its lines, not its avatar: 3 x 12 plus 2 gaps of 8 is 52, more than the circle's 48, and 16 of
  // padding above and below makes 84.
  std::vector<ui::AnyView> rows;
  for (int row = 0; row < 6; ++row)
    rows.push_back(
        ui::HStack(ui::VerticalAlignment::center, 12,
                   {ui::Circle().foregroundColor(grey).frame(48, 48),
                    ui::VStack(ui::HorizontalAlignment::leading, 8,
                               {ui::RoundedRectangle(4).foregroundColor(grey).frame(220, 12),
                                ui::RoundedRectangle(4).foregroundColor(grey).frame(170, 12),
                                ui::RoundedRectangle(4).foregroundColor(grey).frame(120, 12)})})
            .padding(16));
  // Rows follow each other without spacing, their own padding keeping them apart. With 60 points
  // of padding on top, the six rows come to 60 + 6 x 84 = 564 points.
  return ui::VStack(ui::HorizontalAlignment::leading, 0, rows)
      .padding(ui::EdgeInsets{60, 0, 0, 0})
      .background(ui::Color::white());
}

// The entries for the three modes share the same list, gradient and timing, so the mode alone
// accounts for what differs between them. The animation repeats without reversing: after its 2
// seconds the sweep starts over from the beginning instead of running back.
void shimmerEntry(GalleryStage& stage, const corvane::Shimmer::Mode& mode) {
  auto hosting = ui::UIHostingController::make(
      corvane::shimmering(loadingList(), true, ui::Animation::linear(2).repeatForever(false),
                          corvane::Shimmer::defaultGradient(), 0.3, mode));
  hosting->setTitle("Shimmer");
  applyDirection(*hosting, stage);
  stage.setRootViewController(hosting);
}

void shimmerButtonEntry(GalleryStage& stage) {
  auto screen = showScreen(stage, "Premium");
  auto upgrade = corvane::ShimmerButton::make({20, 140, 350, 80});
  upgrade->setTitle("Go Premium", UIControlStateNormal);
  upgrade->titleLabel()->setFont(UIFont::boldSystemFontOfSize(40));
  upgrade->setGradientTint(UIColor::colorWithRed(0.55, 0.1, 0.6, 1));
  upgrade->setGradientHighlight(UIColor::colorWithRed(1, 0.85, 0.3, 1));
  // Touch-up-inside means that a press which slides off the button before it is lifted logs
  // nothing.
  upgrade->addAction(
      UIAction::actionWithHandler([&stage](UIAction&) { stage.log("upgrade tapped"); }),
      UIControlEventTouchUpInside);
  screen->view()->addSubview(upgrade);
}

// --- pickers ------------------------------------------------------------------------------------

// A button of the host screen that stands for the user's pick in the system picker, which the
// stand-in does not draw.
std::shared_ptr<corvane::ZyButton> pickButton(const std::string& title, const CGRect& frame,
                                              const UIColor& color) {
  auto button = corvane::ZyButton::make(frame);
  button->setTitle(title, UIControlStateNormal);
  button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
  button->setBackgroundColor(color);
  button->layer()->setCornerRadius(10);
  return button;
}

void colourPickerEntry(GalleryStage& stage) {
  auto screen = showScreen(stage, "Colour");
  auto swatch = UIView::make({20, 140, 120, 120});
  swatch->setBackgroundColor(UIColor::lightGrayColor());
  swatch->layer()->setCornerRadius(16);
  screen->view()->addSubview(swatch);
  // The picker is never presented here. The button handlers below call it directly, and their
  // copies of the pointer are what keep it alive after this function returns.
  auto picker = corvane::ZyColorPickerViewController::make();
  auto subscription = picker->publisher().sink([swatch, &stage](const UIColor& colour) {
    swatch->setBackgroundColor(colour);
    stage.log("the picker published a colour");
  });
  // A Combine subscription ends when its AnyCancellable is destroyed. Left as a local it would be
  // cancelled on return, and no pick would reach the swatch; the stage keeps it instead.
  stage.keep(std::make_shared<AnyCancellable>(std::move(subscription)));
  const std::vector<std::pair<std::string, UIColor>> choices = {
      {"Orange", UIColor::colorWithRed(1, 0.55, 0.1, 1)},
      {"Teal", UIColor::colorWithRed(0.1, 0.6, 0.6, 1)},
      {"Purple", UIColor::colorWithRed(0.5, 0.25, 0.8, 1)}};
  double y = 140;
  for (const auto& [name, colour] : choices) {
    auto button = pickButton("Pick " + name, {170, y, 200, 40}, colour);
    // The pick takes the route of a real one: button, picker, publisher, then the subscriber
    // above, which paints the swatch. The colour is captured by an initialiser, because C++17 does
    // not let a lambda capture a structured binding directly, and as a copy, because `choices`
    // ends with this function.
    button->setHandler([picker, colour = colour] { picker->chooseColor(colour); });
    screen->view()->addSubview(button);
    y += 50;
  }
}

void fontPickerEntry(GalleryStage& stage) {
  auto screen = showScreen(stage, "Font");
  auto sample = label("The quick brown fox", {20, 140, 350, 60}, 24);
  screen->view()->addSubview(sample);
  auto picker = corvane::ZyFontPickerViewController::make();
  auto subscription = picker->publisher().sink([sample, &stage](const UIFontDescriptor& font) {
    sample->setFont(UIFont::fontWithDescriptor(font, 24));
    stage.log("the picker published " + font.family());
  });
  // Kept by the stage for the same reason as the colour subscription: destroying it would cut the
  // sample off from the picker.
  stage.keep(std::make_shared<AnyCancellable>(std::move(subscription)));
  // The sample ends at y 200 (140 + 60). The buttons stand at 220 and 270, a step of 50 that
  // leaves 10 points between buttons 40 high.
  double y = 220;
  for (const std::string family : {"DejaVu Serif", "DejaVu Sans Mono"}) {
    auto button = pickButton("Pick " + family, {20, y, 350, 40}, UIColor::systemBlueColor());
    button->setHandler([picker, family] {
      picker->chooseFontDescriptor(UIFontDescriptor::fontDescriptorWithFamily(family));
    });
    screen->view()->addSubview(button);
    y += 50;
  }
}

}  // namespace

// The developer message callbacks hold `service` by reference, so it has to outlive the entries
// and not just this call. The gallery's main function makes the service first and calls this
// before it starts the server.
void addLibraryEntries(demo::LookupService& service) {
  using Reviews = demo::LookupService::Reviews;
  addEntry("Developer message / No answer yet", [&service](GalleryStage& stage) {
    developerMessage(stage, service, Reviews::withheld, false);
  });
  addEntry("Developer message / Empty list", [&service](GalleryStage& stage) {
    developerMessage(stage, service, Reviews::none, false);
  });
  addEntry("Developer message / Five reviews", [&service](GalleryStage& stage) {
    developerMessage(stage, service, Reviews::five, false);
  });
  addEntry("Developer message / Many reviews, scrolled", [&service](GalleryStage& stage) {
    developerMessage(stage, service, Reviews::many, true);
  });
  addEntry("Icon picker / Alternate icons", [](GalleryStage& stage) {
    auto picker = corvane::AppIconViewController::makeViewController(
        [&stage](const std::string& id) { stage.log("the picker chose " + id); });
    // The factory returns a general view controller, so the cast finds out whether there is a
    // SwiftUI environment to set. If there is not, the picker is shown with its direction
    // unchanged.
    if (auto hosting = std::dynamic_pointer_cast<ui::UIHostingController>(picker))
      applyDirection(*hosting, stage);
    stage.setRootViewController(picker);
  });
  addEntry("Controls / Switch", switchEntry);
  addEntry("Controls / Segmented control", segmentedEntry);
  addEntry("Controls / Menu button", menuButtonEntry);
  // Builders that take the stage alone are registered directly; those with a further parameter,
  // like this one, need a lambda to fix its value for the entry.
  addEntry("Controls / Inset label", [](GalleryStage& stage) { insetLabelEntry(stage, false); });
  addEntry("Controls / Label with spinner",
           [](GalleryStage& stage) { insetLabelEntry(stage, true); });
  addEntry("Controls / Placeholder text view", textViewEntry);
  addEntry("Controls / Toast", toastEntry);
  addEntry("Controls / Countdown", countdownEntry);
  addEntry("Containers / Tab bar", tabBarEntry);
  addEntry("Containers / Modal container", modalEntry);
  addEntry("Containers / Bottom banner", bannerEntry);
  addEntry("Containers / Navigation controller", navigationEntry);
  addEntry("Shimmer / Mask",
           [](GalleryStage& stage) { shimmerEntry(stage, corvane::Shimmer::Mode::mask()); });
  addEntry("Shimmer / Overlay",
           [](GalleryStage& stage) { shimmerEntry(stage, corvane::Shimmer::Mode::overlay()); });
  addEntry("Shimmer / Background",
           [](GalleryStage& stage) { shimmerEntry(stage, corvane::Shimmer::Mode::background()); });
  addEntry("Shimmer / Shimmer button", shimmerButtonEntry);
  addEntry("Pickers / Colour picker", colourPickerEntry);
  addEntry("Pickers / Font picker", fontPickerEntry);
}

}  // namespace gallery
