/*
 * Turns the bundle's product identifier and the store-front country into one request, then hands
 * on the decoded answer. The country passes through two pieces of shared state: a store-front code
 * kept under a mutex, and a reverse index built once and only read afterwards. An absent product
 * or address ends the work before a request exists; an unusable answer ends it inside the
 * completion handler.
 */
#include "Corvane/devmessage/ReviewsService.hpp"

#include <mutex>
#include <unordered_map>

#include "Corvane/devmessage/IsoCountryCodes.hpp"
#include "Corvane/util/ServiceHosts.hpp"
#include "Corvane/util/ServiceSession.hpp"
#include "platform/foundation/NSBundle.hpp"
#include "platform/foundation/URLComponents.hpp"
#include "platform/foundation/URLRequest.hpp"
#include "platform/foundation/URLSession.hpp"
#include "platform/storekit/SKPaymentQueue.hpp"

namespace corvane {

namespace {

constexpr const char* kProductKey = "appFiguresAppId";
constexpr const char* kFallbackCountry = "US";
constexpr double kTimeout = 60.0;

struct StorefrontCache {
  std::mutex mutex;
  std::optional<std::string> code;
};

// A function-local static is constructed on first use, so callers in other static initialisers
// find it ready.
StorefrontCache& storefrontCache() {
  static StorefrontCache cache;
  return cache;
}

// Alpha-3 to alpha-2, built once (thread-safe static initialisation). The alpha-3 column is
// unique, so this reverse index finds the one entry whose value matches.
const std::unordered_map<std::string_view, std::string_view>& alpha2ByAlpha3() {
  // Keys and values are views, not copies, so the country table's text must outlive this index.
  static const auto index = [] {
    std::unordered_map<std::string_view, std::string_view> result;
    for (const auto& country : isoCountryCodes()) result.emplace(country.alpha3, country.alpha2);
    return result;
  }();
  return index;
}

std::optional<std::string> productIdentifier() {
  const auto info = platform::NSBundle::mainBundle()->infoDictionary();
  if (!info) return std::nullopt;
  const auto found = info->find(kProductKey);
  if (found == info->end()) return std::nullopt;
  if (const std::string* text = found->second.asString()) return *text;
  return std::nullopt;
}

std::optional<platform::URL> reviewsAddress(const std::string& product,
                                            const std::string& country) {
  platform::URLComponents components;
  components.setScheme("https");
  // The setting may carry a port, and URLComponents takes host and port separately.
  const auto [host, port] = ServiceHosts::split(ServiceHosts::reviewsServerHost());
  components.setHost(host);
  components.setPort(port);
  components.setPath("/reviews");
  components.setQueryItems(
      std::vector<platform::URLQueryItem>{{"product", product}, {"countries", country}});
  return components.URL();
}

// Overwrites whatever index a review arrived with: three reviews get 0, 1 and 2.
std::vector<AppFiguresReview> numbered(std::vector<AppFiguresReview> reviews) {
  for (std::size_t i = 0; i < reviews.size(); ++i) reviews[i].index = static_cast<std::int64_t>(i);
  return reviews;
}

}  // namespace

std::optional<std::string> storefrontCountryCode() {
  auto& cache = storefrontCache();
  // The lock is held while the store front is read, so threads arriving together wait for the
  // first reader and then find its code.
  std::lock_guard lock(cache.mutex);
  if (!cache.code) {
    if (const auto storefront = platform::SKPaymentQueue::defaultQueue()->storefront())
      cache.code = storefront->countryCode;
  }
  return cache.code;
}

void forgetStorefrontCountryCode() {
  auto& cache = storefrontCache();
  std::lock_guard lock(cache.mutex);
  cache.code.reset();
}

// "FRA" gives "FR"; "fra" is not in the index and gives "US", as does an absent code.
std::string reviewsCountry(const std::optional<std::string>& alpha3) {
  if (!alpha3) return kFallbackCountry;
  const auto& index = alpha2ByAlpha3();
  const auto found = index.find(*alpha3);
  return found == index.end() ? kFallbackCountry : std::string(found->second);
}

void fetchAppReviews(std::function<void(std::vector<AppFiguresReview>)> deliver) {
  const auto product = productIdentifier();
  if (!product) return;
  const auto address = reviewsAddress(*product, reviewsCountry(storefrontCountryCode()));
  if (!address) return;  // a host setting that forms no address
  platform::URLRequest request(*address, platform::NSURLRequestUseProtocolCachePolicy, kTimeout);
  // The task is not kept: it runs to its end even when the screen that asked is gone.
  ServiceSession::session()
      ->dataTask(request,
                 [deliver = std::move(deliver)](std::optional<platform::Data> body,
                                                std::shared_ptr<platform::URLResponse>,
                                                std::optional<platform::NSError>) {
                   // The length is tested before decoding, so an oversized body costs no parsing;
                   // one of exactly 4194304 bytes is still decoded.
                   if (!body || body->size() > kMaximumReviewsAnswerLength) return;
                   auto response = decodeAppFiguresReviewResponse(*body);
                   if (!response) return;
                   if (deliver) deliver(numbered(std::move(response->reviews)));
                 })
      ->resume();
}

}  // namespace corvane
