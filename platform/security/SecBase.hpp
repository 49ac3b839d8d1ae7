#pragma once

#include <cstdint>

namespace platform {

// The Security framework's result code: 0 for success, a negative error code otherwise.
using OSStatus = std::int32_t;

inline constexpr OSStatus errSecSuccess = 0;
inline constexpr OSStatus errSecParam = -50;                  // an argument is not valid
inline constexpr OSStatus errSecAllocate = -108;              // memory could not be allocated
inline constexpr OSStatus errSecPassphraseRequired = -25260;  // the data needs a passphrase
inline constexpr OSStatus errSecAuthFailed = -25293;          // the passphrase is wrong
inline constexpr OSStatus errSecDecode = -26275;              // the data cannot be decoded

}  // namespace platform
