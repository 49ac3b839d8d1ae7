/*
 * Serves canned lookup and review answers over HTTPS on the local machine and points the library
 * at them. start registers the routes, starts the server, installs the certificate and then
 * switches the hosts, in that order. The reviews route can hold a request open on the condition
 * variable until setReviews or the destructor wakes it. The mutex guards the chosen answer and the
 * stopping flag, which the caller and the request handlers share.
 */
#include "LookupService.hpp"

#include <nlohmann/json.hpp>

#include "Corvane/util/ServiceHosts.hpp"
#include "platform/foundation/URLSession.hpp"

namespace demo {

LookupService::LookupService(std::string bundleIdentifier, std::int64_t trackId, RequestLog log)
    : bundleIdentifier_(std::move(bundleIdentifier)),
      trackId_(trackId),
      log_(std::move(log)),
      authority_("Corvane Demo Authority") {}

LookupService::~LookupService() {
  {
    // Set under the lock so that a handler between testing the condition and going to sleep cannot
    // miss the wake-up. This comes before stop(), because a withheld request would otherwise stay
    // blocked in its handler.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  reviewsChanged_.notify_all();
  if (server_) server_->stop();
  platform::URLSession::setAdditionalTrustedCertificate("");
}

bool LookupService::start() {
  server_ = std::make_unique<corvane::testing::LoopbackHTTPSServer>(
      authority_.serverCertificatePEM(), authority_.serverPrivateKeyPEM());
  server_->get("/lookup", [this](const httplib::Request& request, httplib::Response& response) {
    if (log_) log_(request.target);
    nlohmann::json results = nlohmann::json::array();
    // Any other identifier still gets a well-formed answer, with resultCount 0 and an empty list.
    if (request.get_param_value("bundleId") == bundleIdentifier_) {
      results.push_back({{"trackId", trackId_},
                         {"trackName", "Notes Plus"},
                         {"bundleId", bundleIdentifier_},
                         {"averageUserRating", 4.7}});
    }
    const nlohmann::json body = {{"resultCount", results.size()}, {"results", results}};
    response.set_content(body.dump(), "application/json");
  });
  server_->get("/reviews", [this](const httplib::Request& request, httplib::Response& response) {
    if (log_) log_(request.target);
    Reviews kind;
    {
      std::unique_lock lock(mutex_);
      reviewsChanged_.wait(lock, [this] { return stopping_ || reviews_ != Reviews::withheld; });
      // Copied while locked, so the answer is built without holding the mutex and a later
      // setReviews cannot change it halfway.
      kind = reviews_;
    }
    if (kind == Reviews::withheld) return;  // stopping
    const nlohmann::json samples = nlohmann::json::array({
        {{"author", "mara_k"},
         {"title", "My daily notebook"},
         {"stars", "5"},
         {"date", "2026-02-27"},
         {"review", "I use it every day for shopping lists and meeting notes. Syncs instantly."}},
        {{"author", "jpw"},
         {"title", "Great, one wish"},
         {"stars", "4"},
         {"date", "2026-02-25"},
         {"review", "Clean and fast. I would love a dark app icon."}},
        {{"author", "Lene"},
         {"title", "Finally"},
         {"stars", "5"},
         {"date", "2026-02-21"},
         {"review", "The checklists are exactly what I was looking for."}},
        {{"author", "tobi"},
         {"title", "Good"},
         {"stars", "3"},
         {"date", "2026-02-19"},
         {"review", "Does the job. Search could be quicker with many notes."}},
        {{"author", "Ana R."},
         {"title", "Love it"},
         {"stars", "5"},
         {"date", "2026-02-14"},
         {"review", "Simple, pretty and private. Worth every cent."}},
    });
    nlohmann::json reviews = nlohmann::json::array();
    // "many" repeats the five samples twelve times to make 60; entry 7, for example, is sample 2.
    const std::size_t count = kind == Reviews::none ? 0 : kind == Reviews::five ? 5 : 60;
    for (std::size_t i = 0; i < count; ++i) reviews.push_back(samples[i % samples.size()]);
    response.set_content(nlohmann::json{{"reviews", reviews}}.dump(), "application/json");
  });
  if (!server_->start()) return false;
  if (!platform::URLSession::setAdditionalTrustedCertificate(authority_.certificatePEM()))
    return false;
  // The hosts change only after the server runs and its certificate is accepted, so a failed start
  // leaves them as they were. host() also needs the running server's port.
  corvane::ServiceHosts::setAppStoreLookupHost(host());
  corvane::ServiceHosts::setReviewsServerHost(host());
  return true;
}

// Choosing `withheld` makes later requests wait; any other choice also releases those already
// waiting.
void LookupService::setReviews(Reviews reviews) {
  {
    std::lock_guard lock(mutex_);
    reviews_ = reviews;
  }
  reviewsChanged_.notify_all();
}

// Gives port 0 while there is no server.
std::string LookupService::host() const {
  return "127.0.0.1:" + std::to_string(server_ ? server_->port() : 0);
}

}  // namespace demo
