/*
 * Talks to a running GalleryServer over loopback HTTP and checks both the answers and their effect
 * on the hosted screen. A test registers an entry, starts the server and passes a client lambda to
 * the fixture, which runs it on a second thread while the main thread runs the server. The lambda
 * stores responses in the test's locals, and the expectations read them once that thread has been
 * joined. Entries and the shared application outlive a single test, so the fixture clears them.
 */
#include "Corvane/gallery/GalleryServer.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "Corvane/gallery/GalleryEntries.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/uikit/UIAction.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIColor.hpp"
#include "platform/uikit/UIViewController.hpp"

namespace corvane::gallery {
namespace {

using namespace platform;
using nlohmann::json;

// A host's own screen: one button that counts its taps.
void addCountingEntry(int& taps) {
  // The screen builder and the button's handler both hold the caller's counter by reference, so
  // the int must stay alive for as long as the server can build the screen or deliver a tap.
  addEntry("Host / Counter", [&taps](GalleryStage& stage) {
    auto root = UIViewController::make();
    // The frame covers x 50 to 150 and y 100 to 140, so the tap at (100, 120) lands in its centre
    // and the one at (10, 10) misses it. The find request expects these same four numbers back.
    auto button = UIButton::make(CGRect{50, 100, 100, 40});
    button->setTitle("Count", UIControlStateNormal);
    button->setBackgroundColor(UIColor::systemBlueColor());
    button->addAction(UIAction::actionWithHandler([&taps](UIAction&) { ++taps; }),
                      UIControlEventTouchUpInside);
    root->view()->addSubview(button);
    stage.setRootViewController(root);
  });
}

// A status of 0 means that no response arrived, so a later comparison with 200 fails instead of
// reading a missing result.
struct Exchange {
  int status = 0;
  json body;
};

class GalleryServerTest : public ::testing::Test {
 protected:
  // The entry list is compared as a whole, so an entry left over from elsewhere would break that
  // comparison.
  void SetUp() override { removeAllEntries(); }
  void TearDown() override {
    removeAllEntries();
    UIApplication::sharedApplication()->reset();
  }

  // Runs the server on this (the main) thread while `client` talks to it from another, then
  // stops it.
  void serve(GalleryServer& server, const std::function<void(httplib::Client&)>& client) {
    // run() keeps the main thread busy until stop() is called, so the requests have to come from
    // another thread.
    std::thread talker([&] {
      httplib::Client connection("127.0.0.1", server.port());
      // A server that never answers gives an empty result after 30 seconds instead of blocking the
      // join for good.
      connection.set_read_timeout(30);
      client(connection);
      // Comes after the client's last request, because it is what lets run() return.
      server.stop();
    });
    server.run();
    // The join also makes the client's writes to the test's locals visible here, so they can be
    // read without a lock.
    talker.join();
  }

  static Exchange post(httplib::Client& client, const std::string& path, const std::string& body) {
    auto result = client.Post(path, body, "application/json");
    if (!result) return {};
    // With exceptions turned off, a body that is not JSON becomes a discarded value. A throw on
    // the client thread would end the whole process.
    return {result->status, json::parse(result->body, nullptr, false)};
  }

  ScopedManualClock clock{1767000000.0};
};

TEST_F(GalleryServerTest, AHostsOwnEntryIsDrawnAndTappedThroughItsWindow) {
  int taps = 0;
  addCountingEntry(taps);
  GalleryServer::Options options;
  options.device = {200, 300, 1};
  GalleryServer server(options);
  ASSERT_TRUE(server.start());
  // The port is already known after start(), before run() is entered.
  EXPECT_EQ(server.address(), "http://127.0.0.1:" + std::to_string(server.port()) + "/");

  Exchange entries, tap, miss, found;
  std::string png;
  serve(server, [&](httplib::Client& client) {
    auto list = client.Get("/api/entries");
    if (list) entries = {list->status, json::parse(list->body)};
    tap = post(client, "/api/tap", R"({"x": 100, "y": 120})");
    miss = post(client, "/api/tap", R"({"x": 10, "y": 10})");
    auto button = client.Get("/api/find?label=Count");
    if (button) found = {button->status, json::parse(button->body)};
    if (auto frame = client.Get("/api/frame.png")) png = frame->body;
  });

  EXPECT_EQ(entries.body, json::parse(R"([{"name": "Host / Counter", "section": "Host"}])"));
  EXPECT_EQ(tap.status, 200);
  EXPECT_EQ(tap.body["entry"], "Host / Counter");
  EXPECT_EQ(miss.status, 200);
  EXPECT_EQ(taps, 1) << "the tap on the button reached it, the one beside it did not";
  EXPECT_EQ(found.body, json::parse(R"({"x": 50.0, "y": 100.0, "width": 100.0, "height": 40.0})"));
  // Guards the substr below, which throws when its start lies past the end. A PNG signature is 8
  // bytes long and holds the letters PNG after its first byte.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST_F(GalleryServerTest, BadRequestsGetClearErrorsAndChangeNothing) {
  int taps = 0;
  addCountingEntry(taps);
  GalleryServer::Options options;
  options.device = {200, 300, 1};
  // Low enough for the 4096-byte body to exceed it, while the other bodies stay well below.
  options.maxBodyBytes = 1024;
  GalleryServer server(options);
  ASSERT_TRUE(server.start());

  struct Case {
    const char* what;
    std::string path, body, contentType;
    int status;
  };
  // Each body is meant to fail for one reason. On a device 200 wide, x = 200 is the first value
  // outside, and the form case carries valid JSON with a point inside the picture, so just its
  // content type can cause the 415.
  const std::vector<Case> cases = {
      {"unknown entry", "/api/select", R"({"entry": "Nowhere"})", "application/json", 404},
      {"tap outside the picture", "/api/tap", R"({"x": 200, "y": 10})", "application/json", 400},
      {"tap at a negative point", "/api/tap", R"({"x": -1, "y": 10})", "application/json", 400},
      {"tap without a point", "/api/tap", R"({"x": 1})", "application/json", 400},
      {"body that is not JSON", "/api/tap", "x=1&y=2", "application/json", 400},
      {"form body", "/api/tap", R"({"x": 1, "y": 2})", "application/x-www-form-urlencoded", 415},
      {"oversized body", "/api/keys", std::string(4096, ' '), "application/json", 413},
      {"unknown clock action", "/api/clock", R"({"action": "rewind"})", "application/json", 400},
      {"device too large", "/api/device", R"({"width": 90000, "height": 300, "scale": 1})",
       "application/json", 400},
  };
  std::vector<int> statuses;
  int wrongHost = 0, unknownRoute = 0;
  serve(server, [&](httplib::Client& client) {
    for (const auto& c : cases) {
      auto result = client.Post(c.path, c.body, c.contentType);
      // A missing response is stored as -1 so that statuses[i] keeps matching cases[i].
      statuses.push_back(result ? result->status : -1);
    }
    if (auto result = client.Get("/api/state", {{"Host", "gallery.example:80"}}))
      wrongHost = result->status;
    if (auto result = client.Get("/etc/passwd")) unknownRoute = result->status;
  });

  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(statuses[i], cases[i].status) << cases[i].what;
  EXPECT_EQ(wrongHost, 421) << "a request addressed to another name is not answered";
  EXPECT_EQ(unknownRoute, 404);
  EXPECT_EQ(taps, 0);
}

}  // namespace
}  // namespace corvane::gallery
