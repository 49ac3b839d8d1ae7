#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace corvane {

// One record of the App Store lookup service's answer; only the identifier is read.
struct Track {
  std::int64_t trackId = 0;

  friend bool operator==(const Track&, const Track&) = default;
};

// The lookup service's answer: {"results": [{"trackId": 123, ...}, ...], ...}. Both members are
// required; every other member is ignored.
struct ResultsResponse {
  std::vector<Track> results;

  friend bool operator==(const ResultsResponse&, const ResultsResponse&) = default;
};

void to_json(nlohmann::json& j, const Track& track);
void from_json(const nlohmann::json& j, Track& track);
void to_json(nlohmann::json& j, const ResultsResponse& response);
void from_json(const nlohmann::json& j, ResultsResponse& response);

}  // namespace corvane
