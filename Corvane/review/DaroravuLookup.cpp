// The App Store identifier lookup of the review-prompt engine.

#include "Corvane/review/App.hpp"
#include "Corvane/review/Daroravu.hpp"
#include "Corvane/review/ResultsResponse.hpp"
#include "Corvane/util/ServiceHosts.hpp"
#include "Corvane/util/ServiceSession.hpp"
#include "platform/foundation/JSONCoding.hpp"
#include "platform/foundation/NSNotificationCenter.hpp"
#include "platform/foundation/NSUserDefaults.hpp"
#include "platform/foundation/URLComponents.hpp"
#include "platform/foundation/URLRequest.hpp"
#include "platform/foundation/URLSession.hpp"

namespace corvane {

namespace {

std::optional<platform::URL> lookupAddress() {
  platform::URLComponents components;
  components.setScheme("https");
  const auto [host, port] = ServiceHosts::split(ServiceHosts::appStoreLookupHost());
  components.setHost(host);
  components.setPort(port);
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
  ServiceSession::session()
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
  platform::NSNotificationCenter::defaultCenter()->postNotificationName(
      DarorAvuAppStoreIdNotification, shared_from_this());
}

}  // namespace corvane
