# cmake -DINPUT=iso_3166-1.json -DOUTPUT=IsoCountryTable.cpp -P GenerateIsoCountryTable.cmake
# Writes the alpha-2/alpha-3 pairs of every officially assigned code, in the file's order.
file(READ "${INPUT}" content)
string(JSON count LENGTH "${content}" "3166-1")
if(count EQUAL 0)
  message(FATAL_ERROR "${INPUT} holds no countries")
endif()
math(EXPR last "${count} - 1")
set(rows "")
foreach(i RANGE ${last})
  string(JSON alpha2 GET "${content}" "3166-1" ${i} "alpha_2")
  string(JSON alpha3 GET "${content}" "3166-1" ${i} "alpha_3")
  if(NOT alpha2 MATCHES "^[A-Z][A-Z]$" OR NOT alpha3 MATCHES "^[A-Z][A-Z][A-Z]$")
    message(FATAL_ERROR "${INPUT}: entry ${i} has unexpected codes '${alpha2}' '${alpha3}'")
  endif()
  string(APPEND rows "    {\"${alpha2}\", \"${alpha3}\"},\n")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated at build time from ${INPUT}; do not edit.
#include \"Corvane/devmessage/IsoCountryCodes.hpp\"

namespace corvane {

namespace {

constexpr IsoCountryCode kCodes[] = {
${rows}};

}  // namespace

std::span<const IsoCountryCode> isoCountryCodes() { return kCodes; }

}  // namespace corvane
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
