#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Data.hpp"

// Text forms of platform::Data: hexadecimal, UTF-8 and the numeric text of a socket address.
namespace corvane {

// Two upper-case hexadecimal digits per byte, no separator; empty data gives "".
std::string hexEncodedString(const platform::Data& data);

// The bytes as UTF-8 text; "" when they are not valid UTF-8. Never absent.
std::string utf8(const platform::Data& data);

// The numeric host text of the socket address held in the bytes ("192.0.2.10", "2001:db8::1",
// "fe80::1%lo" for a scoped address whose interface exists, "fe80::1%7" otherwise). The bytes
// use the phone platform's layout: length byte (ignored), family byte (2 = IPv4, 30 = IPv6), port,
// then the address (IPv6: flow information, 16 address bytes, scope identifier in host order).
// They are translated into the local sockaddr_in / sockaddr_in6 before getnameinfo(NI_NUMERICHOST |
// NI_NUMERICSERV) is called, so no name look-up happens. Absent for any other family, or when the
// buffer is shorter than its family's structure (16 bytes for IPv4, 28 for IPv6); longer buffers
// are accepted. Nothing past the buffer is read.
std::optional<std::string> toIPAddress(const platform::Data& data);

// toIPAddress() when the family byte is 2 (IPv4); absent otherwise.
std::optional<std::string> toIPv4Address(const platform::Data& data);

// toIPAddress() when the family byte is 30 (IPv6); absent otherwise.
std::optional<std::string> toIPv6Address(const platform::Data& data);

}  // namespace corvane
