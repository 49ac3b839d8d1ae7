#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/Data.hpp"

namespace corvane {

// One user review of the application, as the maker's reviews server sends it. The JSON object
// has the five texts as required string members (a number where a string belongs, "stars"
// included, fails the whole body) and an optional "index"; unknown members are ignored.
//
// `index` is the review's position in the list it arrived in: the client numbers the list after
// decoding, replacing whatever the server sent.
struct AppFiguresReview {
  std::string author;
  std::string title;
  std::string review;  // the body of the review: the only text the screen shows
  std::string stars;   // the rating as decimal digits, e.g. "4"
  std::string date;    // as the server writes it; never parsed
  std::optional<std::int64_t> index;

  // The record's identity in lists: the date immediately followed by the author. Not unique:
  // two reviews with equal date and author texts share it.
  std::string id() const { return date + author; }

  // Equal when all six fields are (absent indexes are equal to each other only).
  friend bool operator==(const AppFiguresReview&, const AppFiguresReview&) = default;
};

// The body of a successful answer: {"reviews": [...]}, in the server's order.
struct AppFiguresReviewResponse {
  std::vector<AppFiguresReview> reviews;

  friend bool operator==(const AppFiguresReviewResponse&,
                         const AppFiguresReviewResponse&) = default;
};

// JSON coding, found by argument-dependent lookup (platform::JSONEncoder / JSONDecoder use them).
// Encoding writes the five texts always and "index" only when present.
void to_json(nlohmann::json& j, const AppFiguresReview& review);
void from_json(const nlohmann::json& j, AppFiguresReview& review);
void to_json(nlohmann::json& j, const AppFiguresReviewResponse& response);
void from_json(const nlohmann::json& j, AppFiguresReviewResponse& response);

// The same coding on bytes, for callers that do not include nlohmann/json: the body as compact
// JSON, and the body decoded under the platform decoder's rules (absent when it does not decode).
platform::Data encodeAppFiguresReviewResponse(const AppFiguresReviewResponse& response);
std::optional<AppFiguresReviewResponse> decodeAppFiguresReviewResponse(const platform::Data& body);

// The hash of every field: the five texts in field order, then 0 for an absent index or 1 and
// the index for a present one.
std::size_t hashValue(const AppFiguresReview& review);

}  // namespace corvane

template <>
struct std::hash<corvane::AppFiguresReview> {
  std::size_t operator()(const corvane::AppFiguresReview& review) const noexcept {
    return corvane::hashValue(review);
  }
};
