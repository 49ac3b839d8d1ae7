/*
 * Converts reviews between JSON and structs and hashes them. The byte-level functions hand over to
 * the platform coder, which finds the to_json and from_json overloads here, and the response
 * overloads reach the review ones through the vector. Decoding errors travel up as exceptions and
 * end as an absent result in decodeAppFiguresReviewResponse.
 */
#include "Corvane/devmessage/AppFiguresReview.hpp"

#include <nlohmann/json.hpp>

#include "platform/foundation/JSONCoding.hpp"

namespace corvane {

namespace json = platform::json;

void to_json(nlohmann::json& j, const AppFiguresReview& review) {
  // Starts from a fresh object, so nothing that j held before remains in the output.
  j = nlohmann::json::object();
  json::encodeRequired(j, "author", review.author);
  json::encodeRequired(j, "title", review.title);
  json::encodeRequired(j, "review", review.review);
  json::encodeRequired(j, "stars", review.stars);
  json::encodeRequired(j, "date", review.date);
  json::encodeOptional(j, "index", review.index);
}

void from_json(const nlohmann::json& j, AppFiguresReview& review) {
  // Fields are filled one by one, so an exception at a later member leaves the review partly
  // assigned; its value counts only after a normal return.
  review.author = json::decodeRequired<std::string>(j, "author");
  review.title = json::decodeRequired<std::string>(j, "title");
  review.review = json::decodeRequired<std::string>(j, "review");
  review.stars = json::decodeRequired<std::string>(j, "stars");
  review.date = json::decodeRequired<std::string>(j, "date");
  review.index = json::decodeOptional<std::int64_t>(j, "index");
}

void to_json(nlohmann::json& j, const AppFiguresReviewResponse& response) {
  j = nlohmann::json::object();
  json::encodeRequired(j, "reviews", response.reviews);
}

void from_json(const nlohmann::json& j, AppFiguresReviewResponse& response) {
  response.reviews = json::decodeRequired<std::vector<AppFiguresReview>>(j, "reviews");
}

platform::Data encodeAppFiguresReviewResponse(const AppFiguresReviewResponse& response) {
  return platform::JSONEncoder().encode(response);
}

std::optional<AppFiguresReviewResponse> decodeAppFiguresReviewResponse(const platform::Data& body) {
  try {
    return platform::JSONDecoder().decode<AppFiguresReviewResponse>(body);
  } catch (const std::exception&) {
    return std::nullopt;  // not JSON, or not a response of this shape
  }
}

namespace {

// Boost's combining step, widened to 64 bits: order-sensitive, so "ab"+"c" and "a"+"bc" differ.
void combine(std::size_t& seed, std::size_t value) {
  // The shifted seed is what makes order matter: without it each step would only XOR in value plus
  // a constant, and swapped fields would give the same result.
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

// Uses the same fields as operator==, so equal reviews hash alike, as unordered containers need. A
// field hashed here but not compared there would break that.
std::size_t hashValue(const AppFiguresReview& review) {
  std::size_t seed = 0;
  const std::hash<std::string> text;
  for (const std::string* field :
       {&review.author, &review.title, &review.review, &review.stars, &review.date})
    combine(seed, text(*field));
  if (review.index) {
    combine(seed, 1);
    combine(seed, std::hash<std::int64_t>()(*review.index));
  } else {
    combine(seed, 0);
  }
  return seed;
}

}  // namespace corvane
