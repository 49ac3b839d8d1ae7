#pragma once

#include <cstddef>
#include <cstdint>

// The arrays of the code point facts table, written at build time by tools/code-point-facts from
// ICU's data (see CodePointFacts.hpp).
namespace corvane::code_point_table {

constexpr unsigned kBlockBits = 7;  // blocks of 128 code points
constexpr std::size_t kBlockCount = (0x10FFFF >> kBlockBits) + 1;
constexpr unsigned kFlagsShift = 5;  // an entry: boundary class | flags << kFlagsShift

// The block of each run of 128 code points; alike blocks are stored once.
extern const std::uint16_t kBlockOf[kBlockCount];
extern const std::uint16_t kEntries[];
// The code points whose simple lower-case form is another, in order, with those forms.
extern const std::size_t kLowerCount;
extern const char32_t kLowerFrom[];
extern const char32_t kLowerTo[];

}  // namespace corvane::code_point_table
