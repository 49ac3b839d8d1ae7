/*
 * Builds error values and renders them as text. urlError() looks up a fixed English sentence for
 * the code and stores it in the new error, so the text does not follow the locale and takes part
 * in equality. The public constructor takes domain, code and text as given and does not check that
 * they belong together.
 */
#include "platform/foundation/NSError.hpp"

namespace platform {

namespace {

std::string urlErrorDescription(std::int64_t code) {
  switch (code) {
    case NSURLErrorCancelled:
      return "cancelled";
    case NSURLErrorBadURL:
      return "bad URL";
    case NSURLErrorTimedOut:
      return "The request timed out.";
    case NSURLErrorUnsupportedURL:
      return "unsupported URL";
    case NSURLErrorCannotFindHost:
      return "A server with the specified hostname could not be found.";
    case NSURLErrorCannotConnectToHost:
      return "Could not connect to the server.";
    case NSURLErrorNetworkConnectionLost:
      return "The network connection was lost.";
    case NSURLErrorDNSLookupFailed:
      return "The host name could not be resolved.";
    case NSURLErrorHTTPTooManyRedirects:
      return "too many HTTP redirects";
    case NSURLErrorResourceUnavailable:
      return "The requested resource is unavailable.";
    case NSURLErrorNotConnectedToInternet:
      return "The Internet connection appears to be offline.";
    case NSURLErrorBadServerResponse:
      return "The server returned a response that is not valid.";
    case NSURLErrorCannotDecodeContentData:
      return "The content of the response could not be decoded.";
    case NSURLErrorAppTransportSecurityRequiresSecureConnection:
      return "The resource could not be loaded because a secure connection is required.";
    case NSURLErrorDataLengthExceedsMaximum:
      return "The resource exceeds the maximum size.";
    case NSURLErrorSecureConnectionFailed:
      return "An SSL error has occurred and a secure connection to the server cannot be made.";
    case NSURLErrorServerCertificateHasBadDate:
      return "The certificate for this server has expired.";
    case NSURLErrorServerCertificateUntrusted:
      return "The certificate for this server is invalid.";
    case NSURLErrorServerCertificateHasUnknownRoot:
      return "The certificate for this server was signed by an unknown certifying authority.";
    case NSURLErrorServerCertificateNotYetValid:
      return "The certificate for this server is not yet valid.";
    // NSURLErrorUnknown has no case of its own and lands here together with codes outside the
    // table.
    default:
      return "An unknown error occurred.";
  }
}

}  // namespace

// The strings are taken by value and moved into place, so a caller that passes temporaries pays
// for no extra copy.
NSError::NSError(std::string domain, std::int64_t code, std::string localizedDescription,
                 std::optional<std::string> failingURLString)
    : domain_(std::move(domain)),
      code_(code),
      localizedDescription_(std::move(localizedDescription)),
      failingURLString_(std::move(failingURLString)) {}

NSError NSError::urlError(std::int64_t code, std::optional<std::string> failingURLString) {
  // The code is kept even when the table has no entry, so callers can still tell unlisted errors
  // apart by code() although their descriptions are the same.
  return NSError(NSURLErrorDomain, code, urlErrorDescription(code), std::move(failingURLString));
}

// For code -1001 from urlError() this gives: Error Domain=NSURLErrorDomain Code=-1001 "The request
// timed out." The failing address is not part of the text and has to be read from
// failingURLString().
std::string NSError::description() const {
  return "Error Domain=" + domain_ + " Code=" + std::to_string(code_) + " \"" +
         localizedDescription_ + "\"";
}

}  // namespace platform
