#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The error domain of the URL loading system.
inline constexpr const char* NSURLErrorDomain = "NSURLErrorDomain";
// The error domains of the system's POSIX error numbers and of the frameworks' own errors.
inline constexpr const char* NSPOSIXErrorDomain = "NSPOSIXErrorDomain";
inline constexpr const char* NSCocoaErrorDomain = "NSCocoaErrorDomain";
// NSCocoaErrorDomain: the feature is not supported on this device.
inline constexpr std::int64_t NSFeatureUnsupportedError = 3328;

// Codes of NSURLErrorDomain, with the platform's values.
enum NSURLErrorCode : std::int64_t {
  NSURLErrorUnknown = -1,
  NSURLErrorCancelled = -999,
  NSURLErrorBadURL = -1000,
  NSURLErrorTimedOut = -1001,
  NSURLErrorUnsupportedURL = -1002,
  NSURLErrorCannotFindHost = -1003,
  NSURLErrorCannotConnectToHost = -1004,
  NSURLErrorNetworkConnectionLost = -1005,
  NSURLErrorDNSLookupFailed = -1006,
  NSURLErrorHTTPTooManyRedirects = -1007,
  NSURLErrorResourceUnavailable = -1008,
  NSURLErrorNotConnectedToInternet = -1009,
  NSURLErrorBadServerResponse = -1011,
  NSURLErrorCannotDecodeContentData = -1016,
  NSURLErrorAppTransportSecurityRequiresSecureConnection = -1022,
  NSURLErrorDataLengthExceedsMaximum = -1103,
  NSURLErrorSecureConnectionFailed = -1200,
  NSURLErrorServerCertificateHasBadDate = -1201,
  NSURLErrorServerCertificateUntrusted = -1202,
  NSURLErrorServerCertificateHasUnknownRoot = -1203,
  NSURLErrorServerCertificateNotYetValid = -1204,
};

// An error: a domain, a code within it and a text for people. A value.
class NSError {
 public:
  NSError(std::string domain, std::int64_t code, std::string localizedDescription,
          std::optional<std::string> failingURLString = std::nullopt);

  // An error of NSURLErrorDomain with the standard description of `code`.
  static NSError urlError(std::int64_t code,
                          std::optional<std::string> failingURLString = std::nullopt);

  const std::string& domain() const { return domain_; }
  std::int64_t code() const { return code_; }
  const std::string& localizedDescription() const { return localizedDescription_; }
  // The platform's description of the error, as string interpolation prints it:
  // Error Domain=<domain> Code=<code> "<localized description>".
  std::string description() const;
  // The address of the request that failed, when known.
  const std::optional<std::string>& failingURLString() const { return failingURLString_; }

  friend bool operator==(const NSError&, const NSError&) = default;

 private:
  std::string domain_;
  std::int64_t code_;
  std::string localizedDescription_;
  std::optional<std::string> failingURLString_;
};

}  // namespace platform
