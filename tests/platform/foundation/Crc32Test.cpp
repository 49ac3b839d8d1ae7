// The journal's checksum: the standard check value, and equal results however the bytes are split.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/foundation/Crc32.hpp"

namespace platform {
namespace {

// One bit at a time, straight from the polynomial.
std::uint32_t bitwise(const std::uint8_t* bytes, std::size_t length) {
  std::uint32_t crc = ~0u;
  for (std::size_t i = 0; i < length; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return ~crc;
}

TEST(Crc32, MatchesTheStandardAndABitwiseReferenceAtEveryLengthAndSplit) {
  const char* check = "123456789";
  EXPECT_EQ(Crc32::compute(reinterpret_cast<const std::uint8_t*>(check), std::strlen(check)),
            0xCBF43926u);
  std::vector<std::uint8_t> bytes(67);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
  for (std::size_t length = 0; length <= bytes.size(); ++length) {
    const std::uint32_t expected = bitwise(bytes.data(), length);
    EXPECT_EQ(Crc32::compute(bytes.data(), length), expected) << length;
    for (std::size_t split = 0; split <= length; split += 5) {
      const std::uint32_t head = Crc32::compute(bytes.data(), split);
      EXPECT_EQ(Crc32::compute(bytes.data() + split, length - split, head), expected)
          << length << " split at " << split;
    }
  }
}

}  // namespace
}  // namespace platform
