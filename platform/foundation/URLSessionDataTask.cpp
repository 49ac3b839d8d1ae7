/*
 * Tracks one task's state under a mutex and leaves the transfer itself to the weakly held session.
 * resume() and cancel() record the new state first and call the session only after the lock is
 * released, because the mutex is not recursive and the session may call back into this object. If
 * the session is gone, only the state changes.
 */
#include "platform/foundation/URLSessionDataTask.hpp"

#include "platform/foundation/URLSession.hpp"

namespace platform {

URLSessionDataTask::URLSessionDataTask(std::weak_ptr<URLSession> session, URLRequest request,
                                       CompletionHandler completion)
    : session_(std::move(session)),
      request_(std::move(request)),
      completion_(std::move(completion)) {}

void URLSessionDataTask::resume() {
  {
    std::lock_guard lock(mutex_);
    if (started_ || state_ != NSURLSessionTaskStateSuspended) return;
    started_ = true;
    state_ = NSURLSessionTaskStateRunning;
  }
  if (auto session = session_.lock()) session->start(sharedAs<URLSessionDataTask>());
}

void URLSessionDataTask::cancel() {
  bool wasStarted = false;
  {
    std::lock_guard lock(mutex_);
    if (state_ == NSURLSessionTaskStateCompleted || state_ == NSURLSessionTaskStateCanceling)
      return;
    // Read before started_ is overwritten: a task cancelled before resume() goes to
    // cancelSuspended(), a resumed one to cancelRunning().
    wasStarted = started_;
    started_ = true;
    state_ = NSURLSessionTaskStateCanceling;
  }
  auto session = session_.lock();
  if (!session) return;
  if (wasStarted) {
    session->cancelRunning(sharedAs<URLSessionDataTask>());
  } else {
    session->cancelSuspended(sharedAs<URLSessionDataTask>());
  }
}

NSURLSessionTaskState URLSessionDataTask::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

std::optional<URLSessionDataTask::CompletionHandler> URLSessionDataTask::takeCompletion() {
  std::lock_guard lock(mutex_);
  if (completionTaken_) return std::nullopt;
  completionTaken_ = true;
  CompletionHandler handler = std::move(completion_);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly.
  completion_ = nullptr;
  return handler;
}

void URLSessionDataTask::markCompleted() {
  std::lock_guard lock(mutex_);
  state_ = NSURLSessionTaskStateCompleted;
}

}  // namespace platform
