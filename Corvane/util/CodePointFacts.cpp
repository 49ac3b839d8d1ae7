#include "Corvane/util/CodePointFacts.hpp"

#include <algorithm>

#include "Corvane/util/CodePointFactsTable.hpp"

namespace corvane {

CodePointFacts codePointFacts(char32_t codePoint) {
  namespace table = code_point_table;
  const std::uint16_t block = table::kBlockOf[codePoint >> table::kBlockBits];
  const std::uint16_t entry = table::kEntries[std::size_t{block} << table::kBlockBits |
                                              (codePoint & ((1u << table::kBlockBits) - 1))];
  CodePointFacts facts;
  facts.boundaryClass = static_cast<BoundaryClass>(entry & ((1u << table::kFlagsShift) - 1));
  facts.flags = static_cast<std::uint8_t>(entry >> table::kFlagsShift);
  facts.lower = codePoint;
  if ((facts.flags & kLowers) != 0) {
    const char32_t* const end = table::kLowerFrom + table::kLowerCount;
    const char32_t* const found = std::lower_bound(table::kLowerFrom, end, codePoint);
    if (found != end && *found == codePoint)
      facts.lower = table::kLowerTo[found - table::kLowerFrom];
  }
  return facts;
}

}  // namespace corvane
