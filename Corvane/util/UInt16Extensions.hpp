#pragma once

#include <array>
#include <cstdint>

namespace corvane {

// The two bytes of an unsigned 16-bit value, low byte first: 0x1234 -> {0x34, 0x12}.
constexpr std::array<std::uint8_t, 2> twoBytes(std::uint16_t value) {
  return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
}

}  // namespace corvane
