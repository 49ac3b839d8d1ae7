#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace corvane::testing {

// An HTTPS server on 127.0.0.1 at a free port, for tests and the demo's local services; or, made
// with PlainHTTP, the same over plain-text HTTP (the insecure peer that a secure request must never
// reach).
//
// Set handlers with get(), then start(). Each connection serves one request and is closed, and a
// client that stops sending is dropped after a few seconds, so stop() (also run by the destructor)
// returns promptly: it releases handlers waiting in stallUntilStopped(), stops accepting and joins
// every server thread.
class LoopbackHTTPSServer {
 public:
  // A server presenting `certificatePEM` with `privateKeyPEM`; throws std::runtime_error when they
  // cannot be read.
  LoopbackHTTPSServer(const std::string& certificatePEM, const std::string& privateKeyPEM);
  struct PlainHTTP {};
  explicit LoopbackHTTPSServer(PlainHTTP);
  ~LoopbackHTTPSServer();
  LoopbackHTTPSServer(const LoopbackHTTPSServer&) = delete;
  LoopbackHTTPSServer& operator=(const LoopbackHTTPSServer&) = delete;

  // Answers GET requests whose path matches the regular expression `pattern`. Call before start().
  void get(const std::string& pattern, httplib::Server::Handler handler);
  // The underlying server, for set-up that get() does not cover. Use before start().
  httplib::Server& server() { return *server_; }

  // Binds a free port on 127.0.0.1 and serves on a thread of its own; returns once connections
  // are accepted. False when no port could be bound or the server was started before.
  bool start();
  // Stops serving and joins the server's threads. Safe to call more than once.
  void stop();

  // The bound port (0 before start()).
  int port() const { return port_; }
  // "https://127.0.0.1:<port>" ("http://..." for a plain server).
  std::string baseURL() const;

  // Called from a handler: blocks until stop() begins, so the client gets no answer meanwhile.
  void stallUntilStopped();

 private:
  void configure();

  std::unique_ptr<httplib::Server> server_;
  bool plain_ = false;
  std::thread thread_;
  // Atomic: a handler of another server (a redirect to this one) may read it while start() sets it.
  std::atomic<int> port_{0};

  std::mutex mutex_;
  std::condition_variable changed_;
  bool listening_ = false;
  bool stopping_ = false;
};

}  // namespace corvane::testing
