#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "Corvane/gallery/GalleryStage.hpp"

namespace corvane::gallery {

// A web page on 127.0.0.1 that shows every gallery entry (see GalleryEntries.hpp) live: the host
// draws the chosen entry's window with the platform's renderer, a click on the picture is a tap at
// that point through the window, typed keys go to the first responder, a clock control plays the
// manual clock at real speed, pauses it or steps it by one frame, and switches set the layout
// direction and the device (size, scale, rotation). The page learns of each new picture through
// server-sent events.
//
// The server installs a manual clock for its lifetime, binds nothing but 127.0.0.1, serves no file
// (the page is built in), answers only requests addressed to its own host and port, takes commands
// only as JSON bodies of at most Options::maxBodyBytes, and does all user-interface work on the
// thread that calls run() (the main thread).
//
// HTTP interface (JSON unless said otherwise):
//   GET  /                  the page (HTML)
//   GET  /api/entries       [{"name", "section"}]
//   GET  /api/state         the shown entry, picture version, clock, direction, device, opened
//                           addresses, log, the presented controller
//   GET  /api/frame.png     the latest picture (PNG)
//   GET  /api/events        server-sent events: "frame" with {"version"} at each new picture
//   GET  /api/find?label=L  the frame, in points, of the button or label showing L on screen
//   POST /api/select        {"entry": name}; 404 for an unknown entry
//   POST /api/tap           {"x", "y"} in points; 400 outside the picture
//   POST /api/keys          {"text"} typed, or {"key": "Backspace"}
//   POST /api/clock         {"action": "play" | "pause" | "step"}
//   POST /api/direction     {"rightToLeft": bool}
//   POST /api/device        {"width", "height", "scale"} or {"rotate": true}
class GalleryServer {
 public:
  struct Options {
    int port = 0;  // 0: a free port
    GalleryDevice device;
    std::size_t maxBodyBytes = 16 * 1024;
  };

  explicit GalleryServer(Options options);
  GalleryServer() : GalleryServer(Options{}) {}
  ~GalleryServer();
  GalleryServer(const GalleryServer&) = delete;
  GalleryServer& operator=(const GalleryServer&) = delete;

  // Binds 127.0.0.1 and starts answering on a thread of its own. False when the port cannot be
  // bound, or when started before. Call on the main thread.
  bool start();
  // The bound port (0 before start()).
  int port() const;
  // "http://127.0.0.1:<port>/".
  std::string address() const;
  // Shows the first entry, then does the gallery's user-interface work until stop(). Main thread.
  void run();
  // Ends run() and the server. Any thread; safe to call more than once.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace corvane::gallery
