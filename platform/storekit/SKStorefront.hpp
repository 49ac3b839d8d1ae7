#pragma once

#include <string>

namespace platform {

// The App Store store front of the user's account: the country whose store the user buys from.
struct SKStorefront {
  std::string countryCode;  // ISO 3166-1 alpha-3, upper case: "USA", "FRA"
  std::string identifier;   // the store's own numeric identifier, as text: "143441"

  friend bool operator==(const SKStorefront&, const SKStorefront&) = default;
};

}  // namespace platform
