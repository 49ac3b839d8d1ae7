#include "platform/foundation/Crc32.hpp"

#include <array>

namespace platform {

namespace {

// Eight tables, so that eight bytes are folded per step ("slicing by 8"): a journal is checked
// byte by byte at open, and one table lookup per byte was most of the cost of reading it.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

Tables makeCrcTables() {
  Tables tables{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][i] = c;
  }
  for (std::uint32_t i = 0; i < 256; ++i) {
    for (std::size_t t = 1; t < tables.size(); ++t) {
      const std::uint32_t previous = tables[t - 1][i];
      tables[t][i] = tables[0][previous & 0xFF] ^ (previous >> 8);
    }
  }
  return tables;
}

std::uint32_t littleEndian32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

std::uint32_t Crc32::compute(const std::uint8_t* bytes, std::size_t length, std::uint32_t crc) {
  static const Tables t = makeCrcTables();
  crc = ~crc;
  for (; length >= 8; bytes += 8, length -= 8) {
    const std::uint32_t low = littleEndian32(bytes) ^ crc;
    const std::uint32_t high = littleEndian32(bytes + 4);
    crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
          t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^
          t[0][high >> 24];
  }
  for (; length > 0; ++bytes, --length) crc = t[0][(crc ^ *bytes) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

}  // namespace platform
