#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/foundation/Data.hpp"
#include "platform/foundation/NSError.hpp"
#include "platform/foundation/NSObject.hpp"
#include "platform/foundation/URLRequest.hpp"
#include "platform/foundation/URLResponse.hpp"

namespace platform {

class URLSession;

enum NSURLSessionTaskState : std::int64_t {
  NSURLSessionTaskStateRunning = 0,
  NSURLSessionTaskStateSuspended = 1,
  NSURLSessionTaskStateCanceling = 2,
  NSURLSessionTaskStateCompleted = 3,
};

// One request of a URLSession, from creation (suspended) to its single completion.
//
// The completion handler runs exactly once per resumed or cancelled task, on the session's
// callback thread, and is released right after it has run. A task that is never resumed nor
// cancelled never completes; dropping it releases its handler. The session keeps a running task
// alive, so callers need not keep the task.
class URLSessionDataTask : public NSObject {
 public:
  // Body bytes (absent on a transport failure), the response (null on a transport failure) and
  // the error (absent on success, whatever the HTTP status).
  using CompletionHandler =
      std::function<void(std::optional<Data> body, std::shared_ptr<URLResponse> response,
                         std::optional<NSError> error)>;

  // Starts the transfer. Only the first call on a suspended task has an effect.
  void resume();
  // Stops the task: it completes with NSURLErrorCancelled unless it has completed already.
  void cancel();

  NSURLSessionTaskState state() const;
  const URLRequest& originalRequest() const { return request_; }

 private:
  friend class URLSession;

  URLSessionDataTask(std::weak_ptr<URLSession> session, URLRequest request,
                     CompletionHandler completion);
  // The handler, the first time it is asked for; absent afterwards. Called by the session.
  std::optional<CompletionHandler> takeCompletion();
  void markCompleted();

  const std::weak_ptr<URLSession> session_;
  const URLRequest request_;

  mutable std::mutex mutex_;
  NSURLSessionTaskState state_ = NSURLSessionTaskStateSuspended;
  bool started_ = false;
  bool completionTaken_ = false;
  CompletionHandler completion_;
};

}  // namespace platform
