/*
 * Converts raw bytes to text as hexadecimal digits, UTF-8 or a numeric IP address. For addresses,
 * familyByte picks the layout, inetText or inet6Text copies the fields into a local socket
 * structure, and numericHost has getnameinfo format it. The IPv4 and IPv6 variants check the
 * family first and then reuse toIPAddress.
 */
#include "Corvane/util/DataExtensions.hpp"

#include "Corvane/util/NSDataExtensions.hpp"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unicode/utf8.h>

#include <array>
#include <cstring>

namespace corvane {

namespace {

// The family byte values of the phone platform's socket address layout.
constexpr std::uint8_t kPlatformInet = 2;
// Compared with the input byte only; the local AF_INET6 can have another value (10 on Linux), so
// the two must not be interchanged.
constexpr std::uint8_t kPlatformInet6 = 30;
// The platform's structure sizes, which the buffer must reach for its family.
constexpr std::size_t kPlatformInetLength = 16;
constexpr std::size_t kPlatformInet6Length = 28;
constexpr std::size_t kMaxHost = 1025;

std::optional<std::uint8_t> familyByte(const platform::Data& data) {
  // The family is the second byte, so shorter data has none.
  if (data.length() < 2) return std::nullopt;
  return data[1];
}

std::optional<std::string> numericHost(const sockaddr* address, socklen_t length) {
  std::array<char, kMaxHost> host{};
  if (getnameinfo(address, length, host.data(), host.size(), nullptr, 0,
                  NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    return std::nullopt;
  }
  return std::string(host.data());
}

std::optional<std::string> inetText(const platform::Data& data) {
  // The whole structure is demanded although the copies below end at byte 8.
  if (data.length() < kPlatformInetLength) return std::nullopt;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Port and address are in network byte order in both layouts, so they are copied without
  // swapping. memcpy also avoids reading through a possibly misaligned pointer.
  std::memcpy(&address.sin_port, data.bytes() + 2, sizeof address.sin_port);
  std::memcpy(&address.sin_addr, data.bytes() + 4, sizeof address.sin_addr);
  return numericHost(reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

std::optional<std::string> inet6Text(const platform::Data& data) {
  if (data.length() < kPlatformInet6Length) return std::nullopt;
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  std::memcpy(&address.sin6_port, data.bytes() + 2, sizeof address.sin6_port);
  std::memcpy(&address.sin6_flowinfo, data.bytes() + 4, sizeof address.sin6_flowinfo);
  std::memcpy(&address.sin6_addr, data.bytes() + 8, sizeof address.sin6_addr);
  // The scope follows the 16 address bytes that start at 8, and ends at 28, the length checked
  // above. It lets getnameinfo add the "%" suffix to a scoped address.
  std::memcpy(&address.sin6_scope_id, data.bytes() + 24, sizeof address.sin6_scope_id);
  return numericHost(reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

}  // namespace

std::string hexEncodedString(const platform::Data& data) {
  // The same digits as hexString, in upper case.
  std::string text = hexString(data);
  // Only letters move: 'f' - 'a' + 'A' is 'F', while digits stay as they are.
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
  return text;
}

std::string utf8(const platform::Data& data) {
  const auto* bytes = data.bytes();
  const auto length = static_cast<std::int64_t>(data.length());
  std::int64_t offset = 0;
  while (offset < length) {
    UChar32 scalar = 0;
    // U8_NEXT advances offset past the sequence it reads and sets a negative scalar for an
    // ill-formed one, so a single bad sequence empties the whole result. A zero byte is valid and
    // passes.
    U8_NEXT(bytes, offset, length, scalar);
    if (scalar < 0) return {};
  }
  return data.toString();
}

std::optional<std::string> toIPAddress(const platform::Data& data) {
  const auto family = familyByte(data);
  // An empty optional equals neither constant, so data too short for a family byte falls through
  // to the absent result.
  if (family == kPlatformInet) return inetText(data);
  if (family == kPlatformInet6) return inet6Text(data);
  return std::nullopt;
}

std::optional<std::string> toIPv4Address(const platform::Data& data) {
  if (familyByte(data) != kPlatformInet) return std::nullopt;
  return toIPAddress(data);
}

std::optional<std::string> toIPv6Address(const platform::Data& data) {
  if (familyByte(data) != kPlatformInet6) return std::nullopt;
  return toIPAddress(data);
}

}  // namespace corvane
