#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/foundation/NSObject.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/foundation/URLRequest.hpp"
#include "platform/foundation/URLSessionConfiguration.hpp"
#include "platform/foundation/URLSessionDataTask.hpp"

namespace platform {

// The process's HTTP(S) client, over libcurl.
//
// Threads: one transfer thread drives every transfer of every session with a curl multi handle;
// completions are handed to one callback thread (never the main thread), which runs them one at a
// time in the order the transfers finished, like the platform's serial delegate queue. Sessions
// differ only in their configuration; they share these two threads.
//
// Time-outs: every request has two. The session's timeoutIntervalForResource bounds the whole
// exchange, from the start of its transfer on (see URLSessionConfiguration); the request's
// timeoutInterval is an idle interval: the transfer fails with NSURLErrorTimedOut once it has gone
// that long without receiving a single byte (connecting, the TLS handshake, the status line, header
// fields and body alike; an answer that keeps trickling in does not time out, until it reaches the
// resource time-out). Both are measured on platform::Clock's monotonic reading, so setting the wall
// clock changes no time-out, and under a manual clock a transfer times out when the clock is
// advanced past its interval. Bytes count from the transfer thread's look before the one that took
// them in (it looks every few milliseconds): under a manual clock, bytes that came before an
// advance never make up for the time skipped, and bytes meant to come after one count as such once
// the session has looked after the advance (settleForTesting).
//
// Security: only "http" and "https" addresses are loaded (others fail with
// NSURLErrorUnsupportedURL). Redirects are followed, up to kMaximumRedirects, and keep the
// security of the request: from "https" only to "https"; a redirect to plain "http" fails with
// NSURLErrorAppTransportSecurityRequiresSecureConnection before anything is sent there. Every
// server certificate and host name, the first and each redirect target's, is verified against the
// system's trusted authorities plus the one optional extra authority set by
// setAdditionalTrustedCertificate; a failure gives NSURLErrorServerCertificateUntrusted. Proxies
// from the environment are not used. A body longer than kMaximumBodyLength fails with
// NSURLErrorDataLengthExceedsMaximum rather than growing without bound. An answer cut off inside
// its header fields, or before the end of a body whose length was announced, fails with
// NSURLErrorNetworkConnectionLost.
//
// The response of a completed task is the last one, after redirects: its address is the one the
// answer came from, and its header fields are that answer's only.
//
// There is no cache and no cookie store, and connections are not kept for later requests: every
// request goes to the network as it is, on connections of its own.
class URLSession : public NSObject {
 public:
  static constexpr std::size_t kMaximumBodyLength = 64 * 1024 * 1024;
  // A request followed through more redirects than this fails with
  // NSURLErrorHTTPTooManyRedirects.
  static constexpr long kMaximumRedirects = 16;

  // The one shared session of the process, with the default configuration, made on first use
  // and never destroyed. At exit the threads of every session end: running transfers are dropped
  // without their handlers, a handler that runs is let finish, and tasks started later never run.
  static std::shared_ptr<URLSession> sharedSession();
  // A session with its own copy of `configuration`. Its tasks run only while it lives: resuming a
  // task of a session that is gone does nothing. Keep it as long as it is used.
  static std::shared_ptr<URLSession> sessionWithConfiguration(
      const URLSessionConfiguration& configuration);

  const URLSessionConfiguration& configuration() const { return configuration_; }

  // A suspended task that loads `request` and then calls `completion`; call resume() to start it.
  std::shared_ptr<URLSessionDataTask> dataTask(const URLRequest& request,
                                               URLSessionDataTask::CompletionHandler completion);
  // The same for a GET request of `url` with the default policy and time-out.
  std::shared_ptr<URLSessionDataTask> dataTask(const URL& url,
                                               URLSessionDataTask::CompletionHandler completion);

  // Trusts one more certificate authority, on top of the system's, for every later connection of
  // every session: `pemOrPath` is PEM text ("-----BEGIN CERTIFICATE-----...") or the path of a PEM
  // file. Returns false, changing nothing, when no certificate can be read from it. An empty
  // argument removes the extra authority again.
  static bool setAdditionalTrustedCertificate(std::string_view pemOrPath);

  // Blocks until every resumed or cancelled task (of every session: they share their threads) has
  // completed and its handler has run, or until `timeoutSeconds` of real time have passed. Returns
  // whether the sessions became idle.
  bool waitUntilIdleForTesting(double timeoutSeconds);
  // Blocks until the transfer thread has taken in everything received so far and checked the
  // time-outs against the clock (one full pass of its loop begun after the call), and the handlers
  // of the tasks that this finished have run; or until `timeoutSeconds` of real time have passed.
  // Returns whether it got that far.
  bool settleForTesting(double timeoutSeconds);

  ~URLSession() override;

 private:
  friend class URLSessionDataTask;
  class Engine;

  explicit URLSession(const URLSessionConfiguration& configuration);
  // The threads every session shares, made with the first session and never destroyed.
  static Engine& sharedEngine();
  void start(const std::shared_ptr<URLSessionDataTask>& task);
  void cancelRunning(const std::shared_ptr<URLSessionDataTask>& task);
  void cancelSuspended(const std::shared_ptr<URLSessionDataTask>& task);

  Engine& engine_;
  const URLSessionConfiguration configuration_;
};

}  // namespace platform
