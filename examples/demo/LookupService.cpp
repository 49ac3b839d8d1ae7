#include "LookupService.hpp"

#include <nlohmann/json.hpp>

#include "Corvane/review/ServiceHosts.hpp"
#include "platform/foundation/URLSession.hpp"

namespace demo {

LookupService::LookupService(std::string bundleIdentifier, std::int64_t trackId, RequestLog log)
    : bundleIdentifier_(std::move(bundleIdentifier)),
      trackId_(trackId),
      log_(std::move(log)),
      authority_("Corvane Demo Authority") {}

LookupService::~LookupService() {
  if (server_) server_->stop();
  platform::URLSession::setAdditionalTrustedCertificate("");
}

bool LookupService::start() {
  server_ = std::make_unique<corvane::testing::LoopbackHTTPSServer>(
      authority_.serverCertificatePEM(), authority_.serverPrivateKeyPEM());
  server_->get("/lookup", [this](const httplib::Request& request, httplib::Response& response) {
    if (log_) log_(request.target);
    nlohmann::json results = nlohmann::json::array();
    if (request.get_param_value("bundleId") == bundleIdentifier_) {
      results.push_back({{"trackId", trackId_},
                         {"trackName", "Notes Plus"},
                         {"bundleId", bundleIdentifier_},
                         {"averageUserRating", 4.7}});
    }
    const nlohmann::json body = {{"resultCount", results.size()}, {"results", results}};
    response.set_content(body.dump(), "application/json");
  });
  if (!server_->start()) return false;
  if (!platform::URLSession::setAdditionalTrustedCertificate(authority_.certificatePEM()))
    return false;
  corvane::ServiceHosts::setAppStoreLookupHost(host());
  return true;
}

std::string LookupService::host() const {
  return "127.0.0.1:" + std::to_string(server_ ? server_->port() : 0);
}

}  // namespace demo
