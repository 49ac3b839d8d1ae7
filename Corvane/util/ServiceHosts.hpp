#pragma once

#include <optional>
#include <string>
#include <string_view>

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

  // A host setting taken apart: the host to connect to and the port, when the setting names one.
  struct HostAndPort {
    std::string host;
    std::optional<int> port;
    friend bool operator==(const HostAndPort&, const HostAndPort&) = default;
  };
  // "itunes.apple.com" is a host alone; "127.0.0.1:8443" and "[::1]:8443" carry a port. An
  // unbracketed text with more than one colon is an IPv6 address without a port ("::1",
  // "fe80::1:8443"), never split. A port that is not a number from 0 to 65535 leaves the whole
  // text as the host, which then fails to form an address.
  static HostAndPort split(std::string_view setting);

  // Restores the three defaults.
  static void resetToDefaults();

  static constexpr const char* kDefaultAppStoreLookupHost = "itunes.apple.com";
  static constexpr const char* kDefaultAppStoreWebHost = "apps.apple.com";
  static constexpr const char* kDefaultReviewsServerHost = "api.appfigures.com";
};

}  // namespace corvane
