// corvane-gallery: every screen and control of the library, live in a web browser.
//
// It makes a temporary home and application bundle (as the demo does), starts the demo's local
// lookup and reviews services, creates the review engine, and serves the gallery on 127.0.0.1.
// Open the printed address; ^C ends it.

#include <pthread.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "Corvane/gallery/GalleryServer.hpp"
#include "Corvane/review/Daroravu.hpp"
#include "DemoEnvironment.hpp"
#include "DemoIcons.hpp"
#include "LibraryEntries.hpp"
#include "LookupService.hpp"
#include "platform/foundation/NSBundle.hpp"
#include "platform/foundation/RunLoop.hpp"

namespace {

// ^C and SIGTERM are taken by a thread of their own (blocked everywhere else), which stops the
// server; the main loop ends at its next turn.
sigset_t stopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

struct Arguments {
  int port = 0;
  bool ok = true;
};

Arguments parse(int argc, char** argv) {
  Arguments arguments;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--port" && i + 1 < argc) {
      char* end = nullptr;
      const long port = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || port < 0 || port > 65535) arguments.ok = false;
      arguments.port = static_cast<int>(port);
    } else {
      arguments.ok = false;
    }
  }
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  const Arguments arguments = parse(argc, argv);
  if (!arguments.ok) {
    std::cerr << "usage: corvane-gallery [--port PORT]   (0 or none: a free port)\n";
    return 2;
  }
  const sigset_t signals = stopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // before any thread starts
  demo::DemoEnvironment environment("");
  demo::DemoIcons::writePreviews(platform::NSBundle::mainBundle()->bundlePath());
  demo::LookupService service(demo::DemoEnvironment::kBundleIdentifier,
                              demo::DemoEnvironment::kTrackId, nullptr);
  if (!service.start()) {
    std::cerr << "corvane-gallery: the local lookup and reviews services did not start\n";
    return 1;
  }
  // The engine looks the App Store identifier up once, so the Write Review button can open the
  // review page.
  auto engine = corvane::Daroravu::instance();
  (void)engine;

  gallery::addLibraryEntries(service);
  corvane::gallery::GalleryServer::Options options;
  options.port = arguments.port;
  corvane::gallery::GalleryServer server(options);
  if (!server.start()) {
    std::cerr << "corvane-gallery: cannot listen on 127.0.0.1:" << arguments.port << "\n";
    return 1;
  }
  std::thread([&server, signals] {
    int signal = 0;
    sigwait(&signals, &signal);
    server.stop();
  }).detach();
  std::cout << "corvane-gallery: serving " << server.address() << std::endl;
  server.run();
  std::cout << "corvane-gallery: stopped" << std::endl;
  return 0;
}
