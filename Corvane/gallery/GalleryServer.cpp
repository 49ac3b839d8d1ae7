/*
 * Serves the gallery on the loopback address, with HTTP threads on one side and a single main
 * thread that owns the stage on the other. A request that touches the stage becomes a queued
 * command, and its HTTP thread waits on a future for the reply. The main loop runs the commands,
 * moves the manual clock, and publishes a PNG under a rising version number when the picture has
 * changed. Event streams wait for that number and tell the browser to load the picture. The order
 * of calls is start(), then run() on the main thread until stop().
 */
#include "Corvane/gallery/GalleryServer.hpp"

#include <cairo.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "Corvane/gallery/GalleryEntries.hpp"
#include "Corvane/gallery/GalleryPage.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/swiftui/UIHostingController.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UIKeyboard.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"

namespace corvane::gallery {

using namespace platform;
using nlohmann::json;

namespace {

// One frame of the played clock at most; a longer gap (the host was busy drawing) is not caught
// up in one step, so an animation never jumps past its middle.
constexpr double kFrameSeconds = 1.0 / 60;
constexpr double kLongestPlayedStep = 0.1;
// How often the loop looks at the main queue when nothing else wakes it (work queued by the URL
// session's thread, timers due on a paused clock never are).
constexpr auto kIdleWake = std::chrono::milliseconds(40);
// Close to one frame of 1/60 second (16.7 ms), so a playing clock moves about once a frame.
constexpr auto kPlayingWake = std::chrono::milliseconds(16);
// Server-sent events: a comment this often keeps proxies and the browser from closing the stream.
constexpr auto kEventKeepAlive = std::chrono::seconds(10);
// How long a request waits for the main thread before it is answered 503.
constexpr auto kCommandDeadline = std::chrono::seconds(20);
constexpr std::size_t kLogLines = 40;
// A burst of commands (a user clicking Step again and again) is drawn once at its end: the loop
// waits this long for a next command before it draws, for at most kLongestBurst.
constexpr auto kBurstGap = std::chrono::milliseconds(25);
constexpr auto kLongestBurst = std::chrono::milliseconds(300);

// Whether two drawn pictures hold the same pixels, so that an unchanged frame is not encoded again.
// The rows' bytes are compared as cairo keeps them (including the byte an opaque image leaves
// unused: at worst an equal frame reads as changed and is encoded once more).
bool samePixels(const UIImage& a, const UIImage& b) {
  cairo_surface_t* left = a.cairoSurface();
  cairo_surface_t* right = b.cairoSurface();
  // A picture without a surface, or of another scale, counts as changed.
  if (!left || !right || a.scale() != b.scale()) return false;
  const int width = cairo_image_surface_get_width(left);
  const int height = cairo_image_surface_get_height(left);
  if (width != cairo_image_surface_get_width(right) ||
      height != cairo_image_surface_get_height(right) ||
      cairo_image_surface_get_format(left) != cairo_image_surface_get_format(right))
    return false;
  // Rows are compared as four bytes a pixel: other formats are taken as changed.
  const cairo_format_t format = cairo_image_surface_get_format(left);
  // Both formats take four bytes a pixel, which the row length below relies on.
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
  // cairo may still hold pending drawing; flushing completes it before the bytes are read
  // directly.
  cairo_surface_flush(left);
  cairo_surface_flush(right);
  const unsigned char* leftData = cairo_image_surface_get_data(left);
  const unsigned char* rightData = cairo_image_surface_get_data(right);
  if (!leftData || !rightData) return false;
  const int leftStride = cairo_image_surface_get_stride(left);
  const int rightStride = cairo_image_surface_get_stride(right);
  // A row may be padded up to its stride. Only the pixels count: 1170 of them make 4680 bytes, and
  // what follows up to the stride is not compared.
  const auto rowBytes = static_cast<std::size_t>(width) * 4;
  for (int row = 0; row < height; ++row) {
    if (std::memcmp(leftData + static_cast<std::ptrdiff_t>(row) * leftStride,
                    rightData + static_cast<std::ptrdiff_t>(row) * rightStride, rowBytes) != 0)
      return false;
  }
  return true;
}

struct Reply {
  int status = 200;
  json body = json::object();
};

Reply error(int status, const std::string& message) { return {status, {{"error", message}}}; }

// With exceptions turned off, malformed text parses to a discarded value. Arrays and bare values
// are refused too, so the handlers can look up members by key.
std::optional<json> parseBody(const httplib::Request& request) {
  json body = json::parse(request.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) return std::nullopt;
  return body;
}

// A missing key, a value of another type (the text "12", for example) and a number that is not
// finite all give nothing, so a handler needs one test for each coordinate.
std::optional<double> finiteNumber(const json& body, const char* key) {
  const auto value = body.find(key);
  if (value == body.end() || !value->is_number()) return std::nullopt;
  const double number = value->get<double>();
  return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

// The controllers on screen, the window's root first, then children and presented ones.
void collectControllers(const std::shared_ptr<UIViewController>& controller,
                        std::vector<std::shared_ptr<UIViewController>>& into) {
  // Ends the recursion where nothing is presented. A root R with child C that presents P gives R,
  // C, P, an order that find() walks backwards.
  if (!controller) return;
  into.push_back(controller);
  for (const auto& child : controller->childViewControllers()) collectControllers(child, into);
  collectControllers(controller->presentedViewController(), into);
}

json frameJSON(const CGRect& frame) {
  return {{"x", frame.origin.x},
          {"y", frame.origin.y},
          {"width", frame.size.width},
          {"height", frame.size.height}};
}

// Searches depth first and returns the match's frame in window coordinates. A hidden view ends the
// search of its whole subtree, since nothing below it is on screen.
std::optional<CGRect> findLabelInViews(const std::shared_ptr<UIView>& view,
                                       const std::string& label) {
  if (!view || view->isHidden()) return std::nullopt;
  // A button answers for its own title label; otherwise front-most first (later subviews are
  // drawn over earlier ones).
  bool matches = false;
  if (const auto* button = dynamic_cast<const UIButton*>(view.get()))
    matches = button->currentTitle() == label;
  else if (const auto* text = dynamic_cast<const UILabel*>(view.get()))
    matches = text->text() == label;
  if (matches) return view->convertRectToView(view->bounds(), nullptr);
  // A button whose title differs is still searched, because its subviews may hold a matching
  // label.
  const auto subviews = view->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
    if (auto found = findLabelInViews(*it, label)) return found;
  return std::nullopt;
}

}  // namespace

// HTTP threads and the main thread meet here through three mutexes, for the commands, the picture
// and the log, plus the atomic port and started flag. The fields marked as main-thread ones have
// no lock, so a route may reach them only through onMainThread().
struct GalleryServer::Impl {
  // The promise links the two threads: the loop fulfils it after running the work, which wakes the
  // HTTP thread that queued it.
  struct Command {
    std::function<Reply()> work;
    std::promise<Reply> reply;
  };

  // The parameter is already moved from when the device is set, so it is read through
  // this->options. That needs `options` to stay declared before `device`.
  explicit Impl(Options options) : options(std::move(options)), device(this->options.device) {}

  Options options;
  httplib::Server http;
  std::thread serverThread;
  std::atomic<int> port{0};
  std::atomic<bool> started{false};

  // Commands for the main thread, and the signal that ends run().
  std::mutex commandMutex;
  std::condition_variable commandsReady;
  std::deque<Command> commands;
  // Guarded by commandMutex. Once set it is not cleared, so a stopped server does not run again.
  bool stopping = false;

  // The latest picture; readers wait on `frameChanged` for a newer version.
  mutable std::mutex frameMutex;
  std::condition_variable frameChanged;
  std::string png;
  // Zero means that nothing is drawn yet; the first picture is version 1.
  std::uint64_t version = 0;
  // The picture `png` encodes (main thread only): a new one with the same pixels is not encoded.
  std::shared_ptr<UIImage> published;
  bool framesEnded = false;

  mutable std::mutex logMutex;
  std::deque<std::string> logLines;

  // Main thread only.
  std::unique_ptr<ScopedManualClock> clock;
  std::shared_ptr<UIWindowScene> scene;
  std::unique_ptr<GalleryStage> stage;
  std::string entryName;
  GalleryDevice device;
  bool rightToLeft = false;
  bool playing = false;
  std::chrono::steady_clock::time_point lastTick;

  // --- logging --------------------------------------------------------------------------------
  void log(const std::string& line) {
    // Lines are dropped from the front, so the newest 40 remain: the 41st pushes out the first.
    std::lock_guard lock(logMutex);
    logLines.push_back(line);
    while (logLines.size() > kLogLines) logLines.pop_front();
  }

  json logJSON() const {
    std::lock_guard lock(logMutex);
    return json(std::vector<std::string>(logLines.begin(), logLines.end()));
  }

  // --- commands -------------------------------------------------------------------------------
  // Runs `work` on the main thread and waits for its reply.
  Reply onMainThread(std::function<Reply()> work) {
    std::future<Reply> reply;
    {
      // Testing `stopping` and queueing happen under one lock, so no command can slip in after the
      // loop has swept the queue for the last time.
      std::lock_guard lock(commandMutex);
      if (stopping) return error(503, "the gallery is stopping");
      commands.push_back({std::move(work), {}});
      // The future is taken while the lock is held, because the loop may swap the command out of
      // the queue as soon as it is released.
      reply = commands.back().reply.get_future();
    }
    commandsReady.notify_all();
    // Running out of time does not withdraw the command: it still runs when its turn comes, and
    // its reply goes unread. The work must therefore own what it uses, as the handlers do by
    // capturing by value. Calling this on the main thread would wait for a loop that cannot
    // proceed.
    if (reply.wait_for(kCommandDeadline) != std::future_status::ready)
      return error(503, "the gallery is busy");
    return reply.get();
  }

  // --- the stage ------------------------------------------------------------------------------
  std::optional<GalleryEntry> entryNamed(const std::string& name) const {
    for (auto& entry : entries())
      if (entry.name == name) return entry;
    return std::nullopt;
  }

  // Rebuilds the stage from nothing, so the entry starts in its initial state. An unknown name
  // returns before anything is torn down and leaves the shown entry in place.
  bool show(const std::string& name) {
    const auto entry = entryNamed(name);
    if (!entry) return false;
    // The old stage goes first, and the main queue is drained so that work it left behind runs
    // before the new stage exists.
    stage.reset();
    UIKeyboard::hide();
    RunLoop::main().runUntilIdle();
    stage = std::make_unique<GalleryStage>(scene, device, rightToLeft,
                                           [this](const std::string& line) { log(line); });
    entryName = name;
    entry->factory(*stage);
    // Runs what the factory queued, so the first picture and the reply show the entry settled.
    RunLoop::main().runUntilIdle();
    return true;
  }

  // Compares in two stages: equal pixels skip the encoding, and equal PNG bytes skip the new
  // version. The version therefore rises only when the browser has something different to load.
  void publishFrame() {
    if (!stage) return;
    const auto image = stage->draw();
    if (!image || (published && samePixels(*published, *image))) return;
    const auto data = image->pngData();
    if (!data) return;
    std::string bytes(reinterpret_cast<const char*>(data->bytes()), data->size());
    published = image;
    {
      // Drawing and encoding are done before the lock is taken, so requests for the current
      // picture do not wait for them.
      std::lock_guard lock(frameMutex);
      if (bytes == png) return;
      png = std::move(bytes);
      ++version;
    }
    frameChanged.notify_all();
  }

  // Gathers what the page displays. The version is that of the last published picture: a command's
  // reply is built before the loop draws its effect, and the frame event announces the new number.
  json stateJSON() {
    json opened = json::array();
    for (const auto& url : UIApplication::sharedApplication()->openedURLs())
      opened.push_back(url.absoluteString());
    // The title of the controller at the end of the root's presented chain, if any is presented.
    json presented = nullptr;
    if (stage) {
      const auto root = stage->window().rootViewController();
      auto top = root;
      while (top && top->presentedViewController()) top = top->presentedViewController();
      if (top && top != root) presented = top->title();
    }
    // logJSON() takes logMutex while frameMutex is held. No method here takes the two in the
    // opposite order, which could deadlock.
    std::lock_guard lock(frameMutex);
    return {
        {"entry", entryName},
        {"version", version},
        {"time", Clock::current()->now()},
        {"playing", playing},
        {"rightToLeft", rightToLeft},
        {"device", {{"width", device.width}, {"height", device.height}, {"scale", device.scale}}},
        {"presented", presented},
        {"opened", opened},
        {"log", logJSON()}};
  }

  // --- handlers, run on the main thread -------------------------------------------------------
  Reply select(const json& body) {
    const auto name = body.find("entry");
    if (name == body.end() || !name->is_string()) return error(400, "give the entry's name");
    if (!show(name->get<std::string>())) return error(404, "no entry of that name");
    return {200, stateJSON()};
  }

  Reply tap(const json& body) {
    const auto x = finiteNumber(body, "x");
    const auto y = finiteNumber(body, "y");
    if (!x || !y) return error(400, "give x and y in points");
    if (!stage) return error(409, "no entry is shown");
    // The far edges are outside: on a device 390 points wide, 389.9 is accepted and 390 is
    // refused.
    if (*x < 0 || *y < 0 || *x >= device.width || *y >= device.height)
      return error(400, "the point is outside the picture");
    const auto hit = stage->window().tapAtPoint({*x, *y});
    // Lets the work that the tap queued finish, so the reply describes its result.
    RunLoop::main().runUntilIdle();
    json reply = stateJSON();
    reply["hit"] = hit != nullptr;
    return {200, reply};
  }

  Reply keys(const json& body) {
    bool delivered = false;
    // A key takes precedence over text when the body holds both. Whether the keyboard took the
    // input is reported as `delivered`; a refusal is still status 200.
    if (const auto key = body.find("key"); key != body.end()) {
      if (!key->is_string() || *key != "Backspace") return error(400, "unknown key");
      delivered = UIKeyboard::deleteBackward();
    } else if (const auto text = body.find("text"); text != body.end() && text->is_string()) {
      delivered = UIKeyboard::typeText(text->get<std::string>());
    } else {
      return error(400, "give text or a key");
    }
    RunLoop::main().runUntilIdle();
    json reply = stateJSON();
    reply["delivered"] = delivered;
    return {200, reply};
  }

  Reply clockAction(const json& body) {
    const auto action = body.find("action");
    if (action == body.end() || !action->is_string()) return error(400, "give an action");
    if (*action == "play") {
      playing = true;
      // Starts measuring from now, so the time spent paused is not played.
      lastTick = std::chrono::steady_clock::now();
    } else if (*action == "pause") {
      playing = false;
    } else if (*action == "step") {
      // Playing ends first, so the loop does not add real time to the single frame of 1/60 second.
      playing = false;
      RunLoop::main().advanceBy(kFrameSeconds);
    } else {
      return error(400, "the action is play, pause or step");
    }
    return {200, stateJSON()};
  }

  Reply direction(const json& body) {
    const auto value = body.find("rightToLeft");
    if (value == body.end() || !value->is_boolean()) return error(400, "give rightToLeft");
    rightToLeft = value->get<bool>();
    // The direction is given to a stage when it is built, so the entry is shown anew and loses the
    // state it had reached.
    if (!entryName.empty()) show(entryName);
    return {200, stateJSON()};
  }

  Reply deviceChange(const json& body) {
    // Rotation keeps the stage and tells the window its new size, so the entry's state survives:
    // 390 by 844 becomes 844 by 390. Other device changes build the entry again.
    if (body.value("rotate", false)) {
      std::swap(device.width, device.height);
      if (stage) stage->window().transitionToSize({device.width, device.height});
      RunLoop::main().runUntilIdle();
      return {200, stateJSON()};
    }
    const auto width = finiteNumber(body, "width");
    const auto height = finiteNumber(body, "height");
    const auto scale = finiteNumber(body, "scale");
    const auto inRange = [](const std::optional<double>& v, double low, double high) {
      return v && *v >= low && *v <= high;
    };
    // Limits are inclusive and a missing number fails the test. `device` is assigned only after
    // all three pass, so a refused request changes nothing.
    if (!inRange(width, 200, 1400) || !inRange(height, 200, 1400) || !inRange(scale, 1, 3))
      return error(400, "width and height from 200 to 1400 points, scale from 1 to 3");
    device = {*width, *height, *scale};
    if (!entryName.empty()) show(entryName);
    return {200, stateJSON()};
  }

  // Answers with a frame in window coordinates, the ones tap() takes, so a caller can tap the
  // middle of what it found. Buttons drawn by hosted screens are asked for first, then the labels
  // and buttons that are views.
  Reply find(const std::string& label) {
    if (!stage) return error(409, "no entry is shown");
    // Where things are now, not where the last picture had them.
    stage->window().layoutIfNeeded();
    std::vector<std::shared_ptr<UIViewController>> controllers;
    collectControllers(stage->window().rootViewController(), controllers);
    // The drawn buttons of hosted screens, the last presented first.
    for (auto it = controllers.rbegin(); it != controllers.rend(); ++it) {
      auto hosting = std::dynamic_pointer_cast<swiftui::UIHostingController>(*it);
      // viewIfLoaded() comes first so that a search does not make a controller load its view. A
      // view outside a window is not on screen and is passed over.
      if (!hosting || !hosting->viewIfLoaded() || !hosting->view()->window()) continue;
      if (auto frame = hosting->frameOfButtonWithLabel(label))
        return {200, frameJSON(hosting->view()->convertRectToView(*frame, nullptr))};
    }
    if (auto frame = findLabelInViews(stage->sharedWindow(), label))
      return {200, frameJSON(*frame)};
    return error(404, "nothing on screen shows that label");
  }

  // --- HTTP -------------------------------------------------------------------------------------
  // Only requests addressed to this server by name: a page of another site that resolves its own
  // name to 127.0.0.1 is not answered.
  bool addressedToUs(const httplib::Request& request) const {
    const std::string host = request.get_header_value("Host");
    const std::string suffix = ":" + std::to_string(port.load());
    return host == "127.0.0.1" + suffix || host == "localhost" + suffix;
  }

  static void send(httplib::Response& response, const Reply& reply) {
    response.status = reply.status;
    response.set_header("Cache-Control", "no-store");
    response.set_content(reply.body.dump(), "application/json");
  }

  // Registers a POST route whose checks run on the HTTP thread; only a well-formed JSON object
  // reaches the main thread and the handler.
  void command(const std::string& path, std::function<Reply(Impl&, const json&)> handler) {
    http.Post(path, [this, handler](const httplib::Request& request, httplib::Response& response) {
      // Tests the beginning only, so "application/json; charset=utf-8" is accepted too.
      if (request.get_header_value("Content-Type").rfind("application/json", 0) != 0)
        return send(response, error(415, "send a JSON body (application/json)"));
      auto body = parseBody(request);
      if (!body) return send(response, error(400, "the body is not a JSON object"));
      send(response,
           onMainThread([this, handler, body = std::move(*body)] { return handler(*this, body); }));
    });
  }

  void routes() {
    http.set_payload_max_length(options.maxBodyBytes);
    // Runs before a route is chosen, so the address rule covers the page, the pictures and the
    // events as well as the commands.
    http.set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
          if (addressedToUs(request)) return httplib::Server::HandlerResponse::Unhandled;
          send(response, error(421, "this server answers only to its own address"));
          return httplib::Server::HandlerResponse::Handled;
        });
    http.set_error_handler([](const httplib::Request&, httplib::Response& response) {
      // A reply that already has a body keeps its own message; only statuses set by the library
      // itself are given one here.
      if (!response.body.empty()) return;
      const int status = response.status;
      send(response, error(status, status == 413 ? "the body is too large" : "no such route"));
    });
    http.Get("/", [](const httplib::Request&, httplib::Response& response) {
      response.set_header("Cache-Control", "no-store");
      response.set_content(galleryPageHTML(), "text/html; charset=utf-8");
    });
    // Answered on the HTTP thread, because the entry registry has its own lock and the stage is
    // not involved.
    http.Get("/api/entries", [](const httplib::Request&, httplib::Response& response) {
      json list = json::array();
      for (const auto& entry : entries())
        list.push_back({{"name", entry.name}, {"section", sectionOf(entry.name)}});
      send(response, {200, list});
    });
    http.Get("/api/state", [this](const httplib::Request&, httplib::Response& response) {
      send(response, onMainThread([this] { return Reply{200, stateJSON()}; }));
    });
    http.Get("/api/find", [this](const httplib::Request& request, httplib::Response& response) {
      if (!request.has_param("label")) return send(response, error(400, "give a label"));
      const std::string label = request.get_param_value("label");
      send(response, onMainThread([this, label] { return find(label); }));
    });
    http.Get("/api/frame.png", [this](const httplib::Request&, httplib::Response& response) {
      // One lock covers the bytes and the version, so the header names the very picture that is
      // sent.
      std::lock_guard lock(frameMutex);
      if (png.empty()) return send(response, error(404, "nothing is drawn yet"));
      response.set_header("Cache-Control", "no-store");
      response.set_header("X-Frame-Version", std::to_string(version));
      response.set_content(png, "image/png");
    });
    http.Get("/api/events", [this](const httplib::Request&, httplib::Response& response) {
      response.set_header("Cache-Control", "no-store");
      response.set_chunked_content_provider(
          "text/event-stream",
          [this, sent = std::uint64_t{0}](std::size_t, httplib::DataSink& sink) mutable {
            // Called again and again for one stream, each stream keeping its own `sent`. As that
            // starts at 0, a browser that connects after the first picture hears of the current
            // one at once.
            std::unique_lock lock(frameMutex);
            frameChanged.wait_for(lock, kEventKeepAlive,
                                  [&] { return framesEnded || version != sent; });
            if (framesEnded) return false;
            std::string message = ": still here\n\n";
            if (version != sent) {
              // Only the latest version is announced: a stream that last sent 5 and wakes at 8
              // sends 8 and skips the two between.
              sent = version;
              message = "event: frame\ndata: " + json{{"version", sent}}.dump() + "\n\n";
            }
            // Writing happens without the lock, so a slow browser does not hold up publishFrame().
            lock.unlock();
            return sink.write(message.data(), message.size());
          });
    });
    command("/api/select", [](Impl& self, const json& body) { return self.select(body); });
    command("/api/tap", [](Impl& self, const json& body) { return self.tap(body); });
    command("/api/keys", [](Impl& self, const json& body) { return self.keys(body); });
    command("/api/clock", [](Impl& self, const json& body) { return self.clockAction(body); });
    command("/api/direction", [](Impl& self, const json& body) { return self.direction(body); });
    command("/api/device", [](Impl& self, const json& body) { return self.deviceChange(body); });
  }

  // --- the main loop ----------------------------------------------------------------------------
  template <typename Duration>
  std::deque<Command> nextCommands(Duration wait) {
    std::unique_lock lock(commandMutex);
    // The predicate is tested before sleeping, so a command queued earlier is taken at once. When
    // the time runs out or the server stops, the batch may be empty.
    commandsReady.wait_for(lock, wait, [this] { return stopping || !commands.empty(); });
    std::deque<Command> batch;
    // Taking the whole queue by swap lets the commands run without the lock, while HTTP threads
    // queue more.
    batch.swap(commands);
    return batch;
  }

  bool stopRequested() {
    std::lock_guard lock(commandMutex);
    return stopping;
  }

  // Moves the clock by the real time since the last tick, up to 0.1 seconds. After half a second
  // of drawing it advances 0.1, and the other 0.4 are dropped because lastTick is already set to
  // now.
  void playClock() {
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - lastTick).count();
    lastTick = now;
    RunLoop::main().advanceBy(std::min(elapsed, kLongestPlayedStep));
  }

  // Shows the first entry, then repeats one round: run the commands, move the clock, drain the
  // main queue, and draw if something happened. An idle round draws nothing.
  void loop() {
    const auto all = entries();
    if (!all.empty()) show(all.front().name);
    publishFrame();
    while (!stopRequested()) {
      auto batch = nextCommands(playing ? kPlayingWake : kIdleWake);
      const bool changed = !batch.empty();
      const auto burstEnd = std::chrono::steady_clock::now() + kLongestBurst;
      while (!batch.empty()) {
        for (auto& command : batch) command.reply.set_value(command.work());
        // Commands 20 ms apart would keep the 25 ms gap from running out, so after 300 ms the
        // burst ends and its effect is drawn. Later commands wait in the queue for the next round.
        if (std::chrono::steady_clock::now() >= burstEnd) break;
        batch = nextCommands(kBurstGap);
      }
      bool moved = changed;
      // Read after the commands, so a pause or step among them takes effect in this round.
      if (playing) {
        playClock();
        moved = true;
      }
      if (RunLoop::main().runUntilIdle() > 0) moved = true;
      if (moved) publishFrame();
    }
    std::deque<Command> left;
    {
      // `stopping` is set by now, so nothing can be queued after this swap. The commands left are
      // answered rather than dropped, because their HTTP threads are still waiting for a reply.
      std::lock_guard lock(commandMutex);
      left.swap(commands);
    }
    for (auto& command : left) command.reply.set_value(error(503, "the gallery is stopping"));
    // The stage is released here because it belongs to the main thread.
    stage.reset();
  }

  void endFrames() {
    {
      std::lock_guard lock(frameMutex);
      // Set under the lock, so a stream cannot miss it between testing its condition and going to
      // sleep.
      framesEnded = true;
    }
    frameChanged.notify_all();
  }
};

GalleryServer::GalleryServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

// The server thread uses the Impl by reference, so it must have ended before the Impl is
// destroyed.
GalleryServer::~GalleryServer() {
  stop();
  if (impl_->serverThread.joinable()) impl_->serverThread.join();
}

bool GalleryServer::start() {
  auto& impl = *impl_;
  // The exchange lets one caller through, so routes are registered once and a second start()
  // returns false.
  if (impl.started.exchange(true)) return false;
  impl.routes();
  // Port 0 takes a free port; a given port is used exactly or the start fails.
  const int bound =
      impl.options.port == 0
          ? impl.http.bind_to_any_port("127.0.0.1")
          : (impl.http.bind_to_port("127.0.0.1", impl.options.port) ? impl.options.port : -1);
  if (bound <= 0) return false;
  // Stored before the server thread begins, because the Host check compares against it from the
  // first request on.
  impl.port = bound;
  // The manual clock begins at the current time and from then on moves only when the loop or a
  // step advances it.
  impl.clock = std::make_unique<ScopedManualClock>(Clock::current()->now());
  impl.scene = UIApplication::sharedApplication()->launch(
      [](const std::shared_ptr<UIWindowScene>& scene) { scene->setTitle("Gallery"); });
  impl.serverThread = std::thread([&impl] { impl.http.listen_after_bind(); });
  return true;
}

int GalleryServer::port() const { return impl_->port; }

std::string GalleryServer::address() const {
  return "http://127.0.0.1:" + std::to_string(impl_->port.load()) + "/";
}

// Occupies the calling thread until stop() is called, and returns at once if start() was not
// called.
void GalleryServer::run() {
  if (!impl_->started) return;
  impl_->loop();
}

void GalleryServer::stop() {
  auto& impl = *impl_;
  {
    std::lock_guard lock(impl.commandMutex);
    impl.stopping = true;
  }
  // Wakes the loop and the event streams before the HTTP server is stopped, so that neither sleeps
  // out its timeout; a stream could otherwise wait up to 10 seconds.
  impl.commandsReady.notify_all();
  impl.endFrames();
  impl.http.stop();
}

}  // namespace corvane::gallery
