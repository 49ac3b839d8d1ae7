#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Corvane/testing/LoopbackHTTPSServer.hpp"
#include "Corvane/testing/TestCertificateAuthority.hpp"

namespace demo {

// The demo's stand-in for the App Store lookup service and the maker's reviews server: an HTTPS
// server on 127.0.0.1 with a certificate from an authority the demo makes for itself and that
// only this process trusts. It knows one application and answers like the real services:
// GET /lookup?bundleId=... and GET /reviews?product=...&countries=... (a few sample reviews).
class LookupService {
 public:
  using RequestLog = std::function<void(const std::string& target)>;
  // What the reviews route answers: no answer until this changes (withheld), an empty list,
  // five sample reviews (the default) or many.
  enum class Reviews { withheld, none, five, many };

  LookupService(std::string bundleIdentifier, std::int64_t trackId, RequestLog log);
  ~LookupService();

  // Starts serving and points the library (both hosts) and the URL session at it. False on
  // failure.
  bool start();
  // "127.0.0.1:<port>".
  std::string host() const;
  // Chooses what later reviews requests get; a withheld request is answered once this changes.
  void setReviews(Reviews reviews);

 private:
  std::string bundleIdentifier_;
  std::int64_t trackId_;
  RequestLog log_;
  std::mutex mutex_;
  std::condition_variable reviewsChanged_;
  Reviews reviews_ = Reviews::five;
  bool stopping_ = false;
  corvane::testing::TestCertificateAuthority authority_;
  std::unique_ptr<corvane::testing::LoopbackHTTPSServer> server_;
};

}  // namespace demo
