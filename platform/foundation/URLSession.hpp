#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/foundation/NSObject.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/foundation/URLRequest.hpp"
#include "platform/foundation/URLSessionDataTask.hpp"

namespace platform {

// The process's HTTP(S) client, over libcurl.
//
// Threads: one transfer thread drives every transfer with a curl multi handle; completions are
// handed to one callback thread of the session (never the main thread), which runs them one at a
// time in the order the transfers finished, like the platform's serial delegate queue.
//
// Time-out: a request's timeoutInterval bounds how long its transfer may go without receiving
// anything (connecting, the TLS handshake and waiting for the answer included); the transfer then
// fails with NSURLErrorTimedOut. Idle time is read from platform::Clock, so under a manual clock a
// transfer times out when the clock is advanced past its interval.
//
// Security: only "http" and "https" addresses are loaded (others fail with
// NSURLErrorUnsupportedURL), redirects included. Server certificates and host names are always
// verified against the system's trusted authorities plus the one optional extra authority set by
// setAdditionalTrustedCertificate; a failure gives NSURLErrorServerCertificateUntrusted. Proxies
// from the environment are not used. A body longer than kMaximumBodyLength fails with
// NSURLErrorDataLengthExceedsMaximum rather than growing without bound.
//
// There is no cache and no cookie store: every request goes to the network as it is.
class URLSession : public NSObject {
 public:
  static constexpr std::size_t kMaximumBodyLength = 64 * 1024 * 1024;

  // The one shared session of the process, made on first use and never destroyed. At exit its
  // threads end: running transfers are dropped without their handlers, a handler that runs is let
  // finish, and tasks started later never run.
  static std::shared_ptr<URLSession> sharedSession();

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

  // Blocks until every resumed or cancelled task has completed and its handler has run, or until
  // `timeoutSeconds` of real time have passed. Returns whether the session became idle.
  bool waitUntilIdleForTesting(double timeoutSeconds);

  ~URLSession() override;

 private:
  friend class URLSessionDataTask;
  class Engine;

  URLSession();
  void start(const std::shared_ptr<URLSessionDataTask>& task);
  void cancelRunning(const std::shared_ptr<URLSessionDataTask>& task);
  void cancelSuspended(const std::shared_ptr<URLSessionDataTask>& task);

  std::unique_ptr<Engine> engine_;
};

}  // namespace platform
