/*
 * Converts lookup answers between JSON and ResultsResponse, with one required member per type.
 */
#include "Corvane/review/ResultsResponse.hpp"

#include "platform/foundation/JSONCoding.hpp"

namespace corvane {

namespace json = platform::json;

void to_json(nlohmann::json& j, const Track& track) {
  // Starts from an empty object, so nothing j held before survives.
  j = nlohmann::json::object();
  json::encodeRequired(j, "trackId", track.trackId);
}

void from_json(const nlohmann::json& j, Track& track) {
  track.trackId = json::decodeRequired<std::int64_t>(j, "trackId");
}

void to_json(nlohmann::json& j, const ResultsResponse& response) {
  j = nlohmann::json::object();
  json::encodeRequired(j, "results", response.results);
}

void from_json(const nlohmann::json& j, ResultsResponse& response) {
  // Assigned only once the whole array has decoded; a throw leaves the earlier results in place.
  response.results = json::decodeRequired<std::vector<Track>>(j, "results");
}

}  // namespace corvane
