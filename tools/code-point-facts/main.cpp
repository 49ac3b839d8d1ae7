// Writes the code point facts table (Corvane/util/CodePointFactsTable.hpp) from ICU's data: run
// at build time, so that the table always follows the ICU the library is built with.
//   corvane-code-point-facts OUTPUT.cpp

#include <unicode/uversion.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <vector>

#include "Corvane/util/CodePointFacts.hpp"
#include "Corvane/util/CodePointFactsTable.hpp"

namespace {

namespace table = corvane::code_point_table;

template <typename Number>
void writeArray(std::ofstream& out, const char* declaration, const std::vector<Number>& values) {
  out << declaration << " = {";
  for (std::size_t k = 0; k < values.size(); ++k) {
    out << (k % 16 == 0 ? "\n    " : " ") << static_cast<unsigned long>(values[k]) << ",";
  }
  out << "\n};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  constexpr std::size_t blockSize = std::size_t{1} << table::kBlockBits;
  std::vector<std::uint16_t> blockOf;
  std::vector<std::uint16_t> entries;
  std::map<std::vector<std::uint16_t>, std::uint16_t> blocks;
  std::vector<std::uint32_t> lowerFrom;
  std::vector<std::uint32_t> lowerTo;
  for (std::size_t first = 0; first < table::kBlockCount * blockSize; first += blockSize) {
    std::vector<std::uint16_t> block(blockSize);
    for (std::size_t k = 0; k < blockSize; ++k) {
      const auto codePoint = static_cast<char32_t>(first + k);
      const corvane::CodePointFacts facts = corvane::codePointFactsFromIcu(codePoint);
      block[k] = static_cast<std::uint16_t>(static_cast<unsigned>(facts.boundaryClass) |
                                            unsigned{facts.flags} << table::kFlagsShift);
      if (facts.lower != codePoint) {
        lowerFrom.push_back(codePoint);
        lowerTo.push_back(facts.lower);
      }
    }
    const auto [known, added] =
        blocks.try_emplace(block, static_cast<std::uint16_t>(blocks.size()));
    if (added) entries.insert(entries.end(), block.begin(), block.end());
    blockOf.push_back(known->second);
  }
  std::ofstream out(argv[1]);
  out << "// Written by corvane-code-point-facts from the data of ICU " << U_ICU_VERSION
      << ": do not edit.\n\n#include \"Corvane/util/CodePointFactsTable.hpp\"\n\n"
      << "namespace corvane::code_point_table {\n\n";
  writeArray(out, "const std::uint16_t kBlockOf[kBlockCount]", blockOf);
  writeArray(out, "const std::uint16_t kEntries[]", entries);
  out << "const std::size_t kLowerCount = " << lowerFrom.size() << ";\n\n";
  writeArray(out, "const char32_t kLowerFrom[]", lowerFrom);
  writeArray(out, "const char32_t kLowerTo[]", lowerTo);
  out << "}  // namespace corvane::code_point_table\n";
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
