#pragma once

#include <string>

namespace corvane {

// The host names of the network services the library talks to. Process-wide settings, safe to
// read and change from any thread. A host may carry a port ("127.0.0.1:8443"), so that tests and
// demos can point a service at a server of their own on loopback.
class ServiceHosts {
 public:
  ServiceHosts() = delete;

  // The App Store lookup service asked for the application's App Store identifier.
  static std::string appStoreLookupHost();
  static void setAppStoreLookupHost(const std::string& host);

  // The App Store web page host, where the write-review page lives.
  static std::string appStoreWebHost();
  static void setAppStoreWebHost(const std::string& host);

  // The maker's reviews server, asked for the reviews shown under the developer message.
  static std::string reviewsServerHost();
  static void setReviewsServerHost(const std::string& host);

  // Restores the three defaults.
  static void resetToDefaults();

  static constexpr const char* kDefaultAppStoreLookupHost = "itunes.apple.com";
  static constexpr const char* kDefaultAppStoreWebHost = "apps.apple.com";
  static constexpr const char* kDefaultReviewsServerHost = "api.appfigures.com";
};

}  // namespace corvane
