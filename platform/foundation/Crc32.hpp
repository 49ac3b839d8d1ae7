#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// CRC-32 (IEEE 802.3, reflected): enough to tell a torn or damaged journal record.
class Crc32 {
 public:
  // The checksum of `length` bytes, continuing from `crc` (the checksum of what came before).
  static std::uint32_t compute(const std::uint8_t* bytes, std::size_t length,
                               std::uint32_t crc = 0);
};

}  // namespace platform
