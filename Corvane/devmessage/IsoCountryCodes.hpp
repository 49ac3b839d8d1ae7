#pragma once

#include <span>
#include <string_view>

namespace corvane {

// One officially assigned ISO 3166-1 country: its two- and three-letter codes, upper case.
struct IsoCountryCode {
  std::string_view alpha2;  // "FR"
  std::string_view alpha3;  // "FRA"
};

// Every officially assigned ISO 3166-1 code (249 of them), generated at build time from the
// iso-codes package. Both columns are unique.
std::span<const IsoCountryCode> isoCountryCodes();

}  // namespace corvane
