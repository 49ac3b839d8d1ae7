#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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

  LookupService(std::string bundleIdentifier, std::int64_t trackId, RequestLog log);
  ~LookupService();

  // Starts serving and points the library (both hosts) and the URL session at it. False on
  // failure.
  bool start();
  // "127.0.0.1:<port>".
  std::string host() const;

 private:
  std::string bundleIdentifier_;
  std::int64_t trackId_;
  RequestLog log_;
  corvane::testing::TestCertificateAuthority authority_;
  std::unique_ptr<corvane::testing::LoopbackHTTPSServer> server_;
};

}  // namespace demo
