#include "platform/foundation/Crc32.hpp"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform {

namespace {

// Eight tables, so that eight bytes are folded per step ("slicing by 8"): the way for short runs,
// and for machines without carry-less multiplication.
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

// The running (inverted) state over `length` bytes, eight at a time.
std::uint32_t sliced(const std::uint8_t* bytes, std::size_t length, std::uint32_t state) {
  static const Tables t = makeCrcTables();
  for (; length >= 8; bytes += 8, length -= 8) {
    const std::uint32_t low = littleEndian32(bytes) ^ state;
    const std::uint32_t high = littleEndian32(bytes + 4);
    state = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^
            t[4][low >> 24] ^ t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^
            t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
  }
  for (; length > 0; ++bytes, --length) state = t[0][(state ^ *bytes) & 0xFF] ^ (state >> 8);
  return state;
}

#if defined(__x86_64__)
constexpr std::size_t kFoldBlock = 64;

#define CRC_FOLDING __attribute__((target("pclmul,sse4.1")))

CRC_FOLDING __m128i load(const std::uint8_t* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// A lane carried forward over the distance the constants in `k` stand for, then `next` added.
CRC_FOLDING __m128i fold(__m128i lane, __m128i k, __m128i next) {
  const __m128i low = _mm_clmulepi64_si128(lane, k, 0x00);
  const __m128i high = _mm_clmulepi64_si128(lane, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// Folding with carry-less multiplication: four 128-bit lanes folded 64 bytes a step, then into
// one lane, then reduced to 32 bits (Barrett). The constants are powers of x modulo the
// polynomial, bit-reflected: x^(4*128+32) and x^(4*128-32) for the four-lane fold,
// x^(128+32) and x^(128-32) for one lane, x^64 for 64 to 32 bits, then the polynomial and
// floor(x^64 / P). `length` is a multiple of 16, at least 64.
CRC_FOLDING std::uint32_t folded(const std::uint8_t* bytes, std::size_t length,
                                 std::uint32_t state) {
  __m128i x1 = _mm_xor_si128(load(bytes), _mm_cvtsi32_si128(static_cast<int>(state)));
  __m128i x2 = load(bytes + 16);
  __m128i x3 = load(bytes + 32);
  __m128i x4 = load(bytes + 48);
  bytes += kFoldBlock;
  length -= kFoldBlock;
  const __m128i fourLanes = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
  for (; length >= kFoldBlock; bytes += kFoldBlock, length -= kFoldBlock) {
    x1 = fold(x1, fourLanes, load(bytes));
    x2 = fold(x2, fourLanes, load(bytes + 16));
    x3 = fold(x3, fourLanes, load(bytes + 32));
    x4 = fold(x4, fourLanes, load(bytes + 48));
  }
  const __m128i oneLane = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
  x1 = fold(x1, oneLane, x2);
  x1 = fold(x1, oneLane, x3);
  x1 = fold(x1, oneLane, x4);
  for (; length >= 16; bytes += 16, length -= 16) x1 = fold(x1, oneLane, load(bytes));

  // 128 bits to 64.
  const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
  x2 = _mm_clmulepi64_si128(x1, oneLane, 0x10);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
  const __m128i x64 = _mm_set_epi64x(0, 0x0163cd6124);
  x2 = _mm_srli_si128(x1, 4);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), x64, 0x00), x2);
  // Barrett reduction to 32 bits.
  const __m128i polynomial = _mm_set_epi64x(0x01f7011641, 0x01db710641);
  x2 = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), polynomial, 0x10);
  x2 = _mm_clmulepi64_si128(_mm_and_si128(x2, low32), polynomial, 0x00);
  return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, x2), 1));
}

#undef CRC_FOLDING

bool canFold() {
  static const bool supported =
      __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return supported;
}
#endif

}  // namespace

std::uint32_t Crc32::compute(const std::uint8_t* bytes, std::size_t length, std::uint32_t crc) {
  std::uint32_t state = ~crc;
#if defined(__x86_64__)
  if (length >= kFoldBlock && canFold()) {
    const std::size_t whole = length & ~std::size_t{15};
    state = folded(bytes, whole, state);
    bytes += whole;
    length -= whole;
  }
#endif
  return ~sliced(bytes, length, state);
}

}  // namespace platform
