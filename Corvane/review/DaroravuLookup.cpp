// The App Store identifier lookup of the review-prompt engine.

#include <charconv>

#include "Corvane/review/App.hpp"
#include "Corvane/review/Daroravu.hpp"
#include "Corvane/review/ResultsResponse.hpp"
#include "Corvane/review/ServiceHosts.hpp"
#include "platform/foundation/JSONCoding.hpp"
#include "platform/foundation/NSUserDefaults.hpp"
#include "platform/foundation/URLComponents.hpp"
#include "platform/foundation/URLRequest.hpp"
#include "platform/foundation/URLSession.hpp"

namespace corvane {

namespace {

// Splits a host setting into the host and an optional port: "itunes.apple.com",
// "127.0.0.1:8443", "[::1]:8443". A port that is not a number leaves the whole text as the host,
// which then fails to form an address.
void applyHostSetting(platform::URLComponents& components, const std::string& setting) {
  std::string host = setting;
  std::optional<int> port;
  const auto colon = setting.rfind(':');
  const bool bracketed = !setting.empty() && setting.front() == '[';
  const auto close = setting.find(']');
  const bool hasPort = colon != std::string::npos &&
                       (!bracketed || (close != std::string::npos && colon == close + 1)) &&
                       (bracketed || setting.find(':') == colon);
  if (hasPort) {
    int value = 0;
    const char* begin = setting.data() + colon + 1;
    const char* end = setting.data() + setting.size();
    const auto result = std::from_chars(begin, end, value);
    if (result.ec == std::errc() && result.ptr == end && begin != end) {
      host = setting.substr(0, colon);
      port = value;
    }
  }
  if (bracketed && host.size() >= 2 && host.back() == ']') host = host.substr(1, host.size() - 2);
  components.setHost(host);
  components.setPort(port);
}

std::optional<platform::URL> lookupAddress() {
  platform::URLComponents components;
  components.setScheme("https");
  applyHostSetting(components, ServiceHosts::appStoreLookupHost());
  components.setPath("/lookup");
  // The identifier goes in as a query item, so URLComponents encodes it: no bundle identifier
  // can add query items of its own.
  if (const auto bundleId = App::appBundleId())
    components.setQueryItems(std::vector<platform::URLQueryItem>{{"bundleId", *bundleId}});
  return components.URL();
}

}  // namespace

void Daroravu::fetchAppStoreId() {
  if (appStoreId()) return;
  const auto address = lookupAddress();
  if (!address) return;
  platform::URLRequest request(*address, platform::NSURLRequestUseProtocolCachePolicy, 60.0);
  auto self = sharedAs<Daroravu>();  // held until the completion has run
  platform::URLSession::sharedSession()
      ->dataTask(request,
                 [self](std::optional<platform::Data> body, std::shared_ptr<platform::URLResponse>,
                        std::optional<platform::NSError> error) {
                   if (error || !body) return;
                   self->handleLookupAnswer(body);
                 })
      ->resume();
}

void Daroravu::handleLookupAnswer(const std::optional<platform::Data>& body) {
  ResultsResponse response;
  try {
    response = platform::JSONDecoder().decode<ResultsResponse>(*body);
  } catch (const std::exception&) {
    return;  // not JSON, or not an answer of the expected shape: keep what we have
  }
  if (response.results.empty()) return;
  const std::int64_t identifier = response.results.front().trackId;
  setAppStoreId(identifier);
  platform::NSUserDefaults::standardUserDefaults()->setObject(platform::PlistValue(identifier),
                                                              kAppStoreIdKey);
}

}  // namespace corvane
