#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Corvane/devmessage/AppFiguresReview.hpp"

namespace corvane {

// The longest answer of the reviews server that fetchAppReviews decodes, 4 MiB: hundreds of times
// what a page of reviews takes, and small enough that decoding it bounds the memory it needs.
inline constexpr std::size_t kMaximumReviewsAnswerLength = 4 * 1024 * 1024;

// The reviews shown under the developer message, fetched from the maker's reviews server
// (ServiceHosts::reviewsServerHost()).
//
// Starts one request and returns at once:
//   GET https://<reviews host>/reviews?product=<appFiguresAppId>&countries=<alpha-2 code>
// The product is the text under "appFiguresAppId" in the main bundle's information dictionary;
// without such a text no request is made. The country is the store front's (see
// storefrontCountryCode()) in its two-letter form, or "US" when there is no store front or its
// code is not an ISO 3166-1 alpha-3 code. Both values are percent-encoded as query values, so a
// product identifier with spaces or '&' still forms one address with exactly these two items.
// The request may go 60 seconds without receiving a byte, and takes at most
// ServiceSession::kResourceTimeout (2 minutes) as a whole.
//
// `deliver` runs on the URL session's callback thread (never the main thread) with the decoded
// list, each review's index set to its position (0, 1, ...), only when the body decodes as an
// AppFiguresReviewResponse, whatever the HTTP status; an empty list is delivered as such. On any
// failure (no product, no body, a body longer than kMaximumReviewsAnswerLength, a body that does
// not decode) it is never called. Requests are never cancelled: when several are under way, each
// successful one delivers in the order they complete.
void fetchAppReviews(std::function<void(std::vector<AppFiguresReview>)> deliver);

// The user's store-front country as an ISO 3166-1 alpha-3 code ("FRA"), read from
// platform::SKPaymentQueue::defaultQueue() and cached for the life of the process once read; an
// absent store front is not cached, so the next call reads it again. Any thread.
std::optional<std::string> storefrontCountryCode();

// The two-letter code fetchAppReviews sends for `alpha3` (exact, case-sensitive match), or "US".
std::string reviewsCountry(const std::optional<std::string>& alpha3);

// For test fixtures that start each scenario as a fresh process would: forgets the cached
// store-front code, so the next read asks the store front again.
void forgetStorefrontCountryCode();

}  // namespace corvane
