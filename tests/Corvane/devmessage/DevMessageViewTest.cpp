/*
 * Shows the developer's message screen in a hosting controller, presented from a window of a
 * launched scene, and checks its texts, layout, pictures and buttons. The fixture builds the scene
 * first, present() puts the screen up, and show() writes a review list straight into the screen's
 * state, so most tests need no server. Helpers then walk the tree of placed views for frames and
 * texts, and tests tap at points in the view. Work queued on the main run loop is drained after
 * presenting, setting state and tapping, before results are read. The last test fetches over the
 * network from a loopback server instead.
 */
#include "Corvane/devmessage/DevMessageView.hpp"

#include <gtest/gtest.h>

#include "Corvane/devmessage/ReviewsService.hpp"
#include "Corvane/review/Daroravu.hpp"
#include "Corvane/testing/LoopbackHTTPSServer.hpp"
#include "Corvane/testing/TestCertificateAuthority.hpp"
#include "Corvane/uikit/UIViewExtensions.hpp"
#include "Corvane/util/ServiceHosts.hpp"
#include "platform/foundation/NSUserDefaults.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/URLSession.hpp"
#include "platform/swiftui/Text.hpp"
#include "platform/swiftui/UIHostingController.hpp"
#include "platform/swiftui/ViewLayout.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "tests/support/Snapshot.hpp"
#include "tests/support/TemporaryBundle.hpp"

namespace corvane {
namespace {

namespace ui = platform::swiftui;
using platform::RunLoop;
using Review = DevMessageView::AppFiguresReview;

// The author and date follow from the index, which makes the entries of a list easy to tell apart:
// index 2 gives "Author 2" and "2024-01-02". A missing index is written as 9 there but stays
// missing in the review itself.
Review review(std::string text, std::string stars, std::optional<std::int64_t> index) {
  std::string n = std::to_string(index.value_or(9));
  return Review{"Author " + n, "Title", std::move(text), std::move(stars), "2024-01-0" + n, index};
}

// The star texts cover a plain number, a signed one, one above five, one that is no number and so
// counts as five, and zero.
const std::vector<Review> kFiveReviews{
    review("Wonderful little app, I use it every single day.", "3", 0),
    review("Does what it says.", "+3", 1),
    review("Twelve stars if I could! The best purchase I made this year, and the updates keep "
           "coming.",
           "12", 2),
    review("Not sure what to rate.", "abc", 3), review("Crashed once.", "0", 4)};

// The screen in a hosting controller at 390 x 844 points, scale 3, in a window of a launched
// scene, with the engine's App Store identifier stored so that Write Review opens a page.
class DevMessageViewTest : public ::testing::Test {
 protected:
  DevMessageViewTest() {
    platform::UIScreen::mainScreen()->setBounds({0, 0, 390, 844});
    platform::UIScreen::mainScreen()->setScale(3);
    platform::NSUserDefaults::standardUserDefaults()->setInteger(123456789,
                                                                 Daroravu::kAppStoreIdKey);
    // The application object is shared by the whole process. Starting afresh keeps, for example,
    // the opened URLs that a test counts free of an earlier test's.
    app()->reset();
    scene_ = app()->launch([this](const std::shared_ptr<platform::UIWindowScene>& s) {
      window_ = platform::UIWindow::make(s);
      root_ = platform::UIViewController::make();
      window_->setRootViewController(root_);
      window_->makeKeyAndVisible();
    });
    RunLoop::main().runUntilIdle();
    // The screen as the engine presents it, with the engine's opening of the review page.
    hosting_ = ui::UIHostingController::make(
        DevMessageView([] { Daroravu::instance()->openReviewPage(); }));
  }
  ~DevMessageViewTest() override {
    // A test's handler captures that test's locals by reference, and they are gone by now. It is
    // cleared before the loop is drained, since queued work could otherwise still call it.
    Daroravu::instance()->setAnalytics(nullptr);
    RunLoop::main().runUntilIdle();
    app()->reset();
    platform::NSUserDefaults::resetStandardUserDefaults();
  }

  static std::shared_ptr<platform::UIApplication> app() {
    return platform::UIApplication::sharedApplication();
  }

  void present() {
    root_->presentViewController(hosting_, false);
    RunLoop::main().runUntilIdle();
  }

  // Sets the screen's review list as an answer does, and lets the refresh run.
  void show(std::optional<std::vector<Review>> reviews) {
    hosting_->placedRoot();  // evaluated once, so the state is the screen's own
    hosting_->rootView().as<DevMessageView>()->reviews.setWrappedValue(std::move(reviews));
    RunLoop::main().runUntilIdle();
  }

  std::shared_ptr<platform::UIImage> picture() { return toImage(*hosting_->view(), true); }

  // The frames of the cards laid out, top to bottom.
  std::vector<platform::CGRect> cardFrames() {
    std::vector<platform::CGRect> frames;
    // Held in a named std::function so that the lambda can call itself for the children. It
    // captures itself by reference, so it must not outlive this call.
    std::function<void(const ui::PlacedView&)> visit = [&](const ui::PlacedView& e) {
      // A card's outermost element carries its two outer paddings; the clipped card is inside.
      if (e.node && e.node->identity.find("DevMessageReviewView") != std::string::npos &&
          e.modifier() && e.modifier()->name() == "clipShape") {
        frames.push_back(e.frame);
      }
      for (const auto& child : e.children) visit(child);
    };
    visit(hosting_->placedRoot());
    return frames;
  }

  // The contents come in tree order, parents before children. The translation test relies on it:
  // the message first, then the button's label, then the heading.
  std::vector<std::string> textsShown() {
    std::vector<std::string> texts;
    std::function<void(const ui::PlacedView&)> visit = [&](const ui::PlacedView& e) {
      // Modifiers are placed as elements too, as the card's clipShape shows; keeping to level 0
      // avoids listing one text several times.
      if (e.node && e.level == 0) {
        if (const auto* text = e.node->sourceAs<ui::Text>()) texts.push_back(text->content());
      }
      for (const auto& child : e.children) visit(child);
    };
    visit(hosting_->placedRoot());
    return texts;
  }

  // The frame of the first text with exactly this content; later matches are ignored. Empty when
  // there is none, so a caller that dereferences it at once must know the text is shown.
  std::optional<platform::CGRect> textFrame(const std::string& content) {
    std::optional<platform::CGRect> found;
    std::function<void(const ui::PlacedView&)> visit = [&](const ui::PlacedView& e) {
      if (const auto* text = e.level == 0 ? e.node->sourceAs<ui::Text>() : nullptr;
          text && text->content() == content && !found) {
        found = e.frame;
      }
      for (const auto& child : e.children) visit(child);
    };
    visit(hosting_->placedRoot());
    return found;
  }

  // Declared first and so destroyed last: the bundle that translated texts are read from outlives
  // the window and the screen.
  testing::TemporaryBundle bundle_;
  std::shared_ptr<platform::UIWindowScene> scene_;
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<platform::UIViewController> root_;
  // The fixture owns the screen, so it lives on after a dismissal and can be examined or presented
  // again.
  std::shared_ptr<ui::UIHostingController> hosting_;
};

TEST_F(DevMessageViewTest, TheMessageIsAFixedTextOf528BytesInFiveParts) {
  const std::string& message = DevMessageView::message();
  // The size is in UTF-8 bytes, not characters, so each emoji adds several.
  EXPECT_EQ(message.size(), 528u);
  std::vector<std::string> parts;
  // Cuts at each blank line, stepping over both newlines. At the last part `end` is npos, and npos
  // - start is still more than what remains, so substr takes the rest.
  for (std::size_t start = 0;;) {
    std::size_t end = message.find("\n\n", start);
    parts.push_back(message.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  ASSERT_EQ(parts.size(), 5u);
  // Five bytes: four for the emoji and one for the comma. The check on parts[3] below takes four,
  // for an emoji alone.
  EXPECT_EQ(parts[0].substr(parts[0].size() - 5), "\U0001F44B,");
  EXPECT_NE(parts[1].find("2016"), std::string::npos);
  // Each star is two code points, U+2B50 and the variation selector U+FE0F, so losing a selector
  // would make the search fail.
  EXPECT_NE(parts[2].find("\u2B50\uFE0F\u2B50\uFE0F\u2B50\uFE0F\u2B50\uFE0F\u2B50\uFE0F"),
            std::string::npos);
  EXPECT_NE(parts[3].find("15 seconds"), std::string::npos);
  EXPECT_EQ(parts[3].substr(parts[3].size() - 4), "\U0001F64F");
  EXPECT_EQ(parts[4], "-Tomas");
}

TEST_F(DevMessageViewTest, StarCountReadsWholeNumbersAndFallsBackToFive) {
  struct Case {
    const char* stars;
    std::int64_t count;
  };
  // Numbers are not clamped: 12 and -2 come back as they are. The whole text must be a number, so
  // a leading space, a decimal point, a lone sign or a value too large for 64 bits gives 5. The
  // last row is the smallest value that still fits.
  for (auto [stars, count] : std::vector<Case>{{"3", 3},
                                               {"+3", 3},
                                               {"12", 12},
                                               {"0", 0},
                                               {"-2", -2},
                                               {"", 5},
                                               {"abc", 5},
                                               {" 3", 5},
                                               {"4.5", 5},
                                               {"+", 5},
                                               {"99999999999999999999", 5},
                                               {"-9223372036854775808", INT64_MIN}}) {
    EXPECT_EQ(DevMessageView::starCount(stars), count) << '"' << stars << '"';
  }
}

TEST_F(DevMessageViewTest, PicturesOfItsStates) {
  present();
  EXPECT_SNAPSHOT(picture(), "devmessage_no_answer");
  // An answer without reviews is a state of its own, pictured apart from having no answer.
  show(std::vector<Review>{});
  EXPECT_SNAPSHOT(picture(), "devmessage_empty_list");
  show(kFiveReviews);
  EXPECT_SNAPSHOT(picture(), "devmessage_five_reviews");
  hosting_->setScrollOffset({0, 100000});  // kept within the content: its end
  EXPECT_SNAPSHOT(picture(), "devmessage_five_reviews_scrolled");
}

TEST_F(DevMessageViewTest, TranslatedTextsButNeverTheReviews) {
  // The message key is the whole text: an entry under exactly it translates it.
  std::string escaped;
  // A newline is written as a backslash and an n, which reading the strings file turns back into a
  // newline. Only newlines are handled, so a quote or backslash added to the message would need
  // escaping here too.
  for (char c : DevMessageView::message())
    escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
  bundle_.writeStrings("en", "\"" + escaped +
                                 "\" = \"Hallo 👋,\\n\\nIch entwickle diese App seit 2016.\\n\\n"
                                 "Bitte schreib eine Bewertung 🙏\\n\\n-Tomas\";\n"
                                 "\"Write Review\" = \"Bewertung schreiben\";\n"
                                 "\"Reviews\" = \"Bewertungen\";\n"
                                 "\"Does what it says.\" = \"NEVER\";\n");
  present();
  show(kFiveReviews);
  auto texts = textsShown();
  ASSERT_GE(texts.size(), 4u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(texts[0].rfind("Hallo", 0), 0u);
  EXPECT_EQ(texts[1], "Bewertung schreiben");
  EXPECT_EQ(texts[2], "Bewertungen");
  // The table has an entry under exactly this review's text, so finding the original shows that
  // reviews are not looked up.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Does what it says."), texts.end());
  EXPECT_SNAPSHOT(picture(), "devmessage_translated");
}

TEST_F(DevMessageViewTest, CardsAlternateSidesByIndex) {
  present();
  std::vector<Review> list = kFiveReviews;
  list.push_back(review("No index.", "5", std::nullopt));
  show(list);
  hosting_->setScrollOffset({0, 700});
  auto frames = cardFrames();
  ASSERT_EQ(frames.size(), 6u);
  // Inside the section's padding (16) a card is inset 16 from its side.
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // The last card is at position 5, which is odd, but it has no index and takes the same side as
    // the even ones. The side follows from the index, not the position.
    bool trailing = i == 1 || i == 3;
    SCOPED_TRACE(i);
    // An even card runs from 32 to 374 and an odd one from 16 to 358: both are 342 wide, with the
    // extra 16 on opposite sides.
    EXPECT_DOUBLE_EQ(frames[i].origin.x, trailing ? 16 : 32);
    EXPECT_DOUBLE_EQ(frames[i].size.width, 390 - 32 - 16);
  }
}

TEST_F(DevMessageViewTest, ACardKeepsItsWidthAndItsTextWhateverTheStarCount) {
  present();
  for (auto direction : {ui::LayoutDirection::leftToRight, ui::LayoutDirection::rightToLeft}) {
    hosting_->setEnvironment(
        [direction](ui::EnvironmentValues& e) { e.layoutDirection = direction; });
    // The card with three stars sets the frames that the larger counts must reproduce exactly.
    show(std::vector<Review>{review("Three stars.", "3", 0)});
    hosting_->setScrollOffset({0, 600});
    const platform::CGRect card = cardFrames().at(0);
    const platform::CGRect text = *textFrame("Three stars.");
    for (const char* stars : {"30", "100"}) {
      SCOPED_TRACE(::testing::Message() << stars << " stars, right to left "
                                        << (direction == ui::LayoutDirection::rightToLeft));
      show(std::vector<Review>{review("Three stars.", stars, 0)});
      EXPECT_EQ(cardFrames().at(0), card);
      EXPECT_EQ(*textFrame("Three stars."), text);
      // No star is drawn outside the card's inside (16 points of padding on each side).
      auto image = picture();
      // Past the card's 16 points of padding and 6 more, which puts the line of samples within the
      // stars.
      double starsY = card.origin.y + 16 + 6;
      int yellowOutside = 0, yellowInside = 0;
      // One sample in the middle of each point across the screen, so the two counts are roughly
      // widths in points.
      for (double x = 0.5; x < 390; x += 1) {
        auto pixel = *image->pixelAtPoint(x, starsY);
        if (!(pixel.red > 200 && pixel.green > 150 && pixel.blue < 90)) continue;
        bool inside = x > card.origin.x + 16 && x < card.origin.x + card.size.width - 16;
        ++(inside ? yellowInside : yellowOutside);
      }
      EXPECT_EQ(yellowOutside, 0);
      // The card's inside is 342 - 32 = 310 points wide, so about two thirds of the samples there
      // must be yellow. This also keeps the check above from passing merely because no stars were
      // drawn.
      EXPECT_GT(yellowInside, 200) << "the stars fill the card's width";
    }
  }
}

TEST_F(DevMessageViewTest, ACardLaysOutABoundedText) {
  present();
  std::string huge(10'000'000, 'w');
  // A space at every eighth byte makes words of seven letters: the text can wrap, and its start
  // "wwwwwww " is what the search below looks for.
  for (std::size_t i = 7; i < huge.size(); i += 8) huge[i] = ' ';
  show(std::vector<Review>{review("Short and sweet.", "4", 0), review(huge, "5", 1)});
  auto texts = textsShown();
  auto shown = std::find_if(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.rfind("wwwwwww ", 0) == 0; });
  ASSERT_NE(shown, texts.end());
  // The text is ASCII, so cutting by bytes is the same as cutting by characters. The ellipsis
  // comes on top of the bound.
  EXPECT_EQ(*shown, huge.substr(0, DevMessageView::kMostReviewCharacters) + "\u2026");
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Short and sweet."), texts.end())
      << "the other reviews are untouched";
}

TEST_F(DevMessageViewTest, WriteReviewOpensThePageFirstAndDismissesSecond) {
  present();
  ASSERT_EQ(root_->presentedViewController(), hosting_);
  std::vector<std::string> seen;
  // By the time the test looks, the page is open and the screen is gone, so the order must be
  // noted as it happens: the suffix is added only if the screen is still presented when the event
  // arrives.
  Daroravu::instance()->setAnalytics([&](const std::string& event, const auto&) {
    seen.push_back(event + (hosting_->presentingViewController() ? " while presented" : ""));
  });
  auto frame = hosting_->frameOfButtonWithLabel("Write Review");
  ASSERT_TRUE(frame);
  // The padding around the pill is not the button.
  EXPECT_FALSE(hosting_->tapAtPoint({frame->origin.x - 4, platform::CGRectGetMidY(*frame)}));
  // A finger on the window's screen over the drawn pill: UIKit hit-tests the window, the hosting
  // view hit-tests the drawn buttons.
  auto finger = hosting_->view()->convertPointToView(
      {platform::CGRectGetMidX(*frame), platform::CGRectGetMidY(*frame)}, nullptr);
  EXPECT_EQ(window_->tapAtPoint(finger), hosting_->view());
  RunLoop::main().runUntilIdle();
  // A single entry also shows that the tap beside the pill opened nothing.
  EXPECT_EQ(seen, std::vector<std::string>{"Open Review Page while presented"});
  ASSERT_EQ(app()->openedURLs().size(), 1u);
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(DevMessageViewTest, TheCloseCrossDismissesAndStaysInTheCornerWhileScrolling) {
  present();
  show(kFiveReviews);
  // A cross that moved with the content would now be 300 points higher, and the tap at y = 20
  // would miss it.
  hosting_->setScrollOffset({0, 300});
  // The cross sits in the top trailing corner: 16 points of padding around the symbol.
  EXPECT_TRUE(hosting_->tapAtPoint({390 - 20, 20}));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(root_->presentedViewController(), nullptr);
  // Write Review dismisses the screen too; that no page was opened tells the two buttons apart.
  EXPECT_TRUE(app()->openedURLs().empty());
}

// The screen against a reviews server on loopback: every appearance fetches again.
TEST_F(DevMessageViewTest, EachAppearanceFetchesAndTheListStaysUntilReplaced) {
  testing::TestCertificateAuthority authority;
  testing::LoopbackHTTPSServer server(authority.serverCertificatePEM(),
                                      authority.serverPrivateKeyPEM());
  std::mutex mutex;
  int requests = 0;
  server.get("/reviews", [&](const httplib::Request&, httplib::Response& response) {
    // The handler runs on a server thread while the test reads the count on its own, so both take
    // the mutex.
    std::lock_guard lock(mutex);
    ++requests;
    response.set_content(requests == 1 ? R"({"reviews":[{"author":"A","title":"T",
        "review":"First answer","stars":"4","date":"d"}]})"
                                       : "not json",
                         "application/json");
  });
  ASSERT_TRUE(server.start());
  // The server's certificate comes from the test's own authority, which the client does not
  // otherwise know. This and the host below must be set before present(), since appearing sends
  // the request.
  ASSERT_TRUE(platform::URLSession::setAdditionalTrustedCertificate(authority.certificatePEM()));
  ServiceHosts::setReviewsServerHost("127.0.0.1:" + std::to_string(server.port()));
  bundle_.writeInfo({{"appFiguresAppId", "213465"}});

  // Waits for the session first, then runs the main loop, where the screen takes up the answer;
  // the other way round the update could still be queued. A failed assertion in here leaves only
  // the lambda, not the test.
  auto settle = [] {
    ASSERT_TRUE(platform::URLSession::sharedSession()->waitUntilIdleForTesting(20));
    RunLoop::main().runUntilIdle();
  };
  present();
  settle();
  auto shown = hosting_->rootView().as<DevMessageView>()->reviews.wrappedValue();
  ASSERT_TRUE(shown);
  ASSERT_EQ(shown->size(), 1u);
  // The JSON carries no index; 0 is the review's place in the list.
  EXPECT_EQ((*shown)[0].index, 0);
  auto texts = textsShown();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "First answer"), texts.end());

  // A second appearance asks again; its failing answer leaves the list shown.
  hosting_->dismissViewControllerAnimated(false);
  // The same controller is presented again, so its state still holds the first list.
  root_->presentViewController(hosting_, false);
  settle();
  {
    std::lock_guard lock(mutex);
    // Two requests prove that the second answer really came, so the unchanged list below is not
    // just the result of never asking.
    EXPECT_EQ(requests, 2);
  }
  texts = textsShown();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "First answer"), texts.end());

  // The trusted certificate and the host are settings of the process that the fixture's destructor
  // does not touch, so the test puts them back itself.
  server.stop();
  platform::URLSession::setAdditionalTrustedCertificate("");
  ServiceHosts::resetToDefaults();
}

}  // namespace
}  // namespace corvane
