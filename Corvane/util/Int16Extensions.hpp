#pragma once

#include <array>
#include <cstdint>

namespace corvane {

// The two bytes of a signed 16-bit value, high byte first (the opposite order of the unsigned
// overload): 0x1234 -> {0x12, 0x34}, -2 -> {0xFF, 0xFE}.
constexpr std::array<std::uint8_t, 2> twoBytes(std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  return {static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits & 0xFF)};
}

}  // namespace corvane
