/*
 * Checks how byte buffers turn into text and back: hex in both directions, UTF-8 decoding, 16-bit
 * integers split into two bytes, and socket address buffers read as IP text. The address tests
 * build their buffers by hand with inet and inet6, then shorten or lengthen them to probe the size
 * checks. An unreadable address gives nullopt, while undecodable UTF-8 gives an empty string.
 */
#include "Corvane/util/DataExtensions.hpp"

#include <gtest/gtest.h>

#include <net/if.h>

#include <cstring>

#include "Corvane/util/Int16Extensions.hpp"
#include "Corvane/util/NSDataExtensions.hpp"
#include "Corvane/util/UInt16Extensions.hpp"

namespace corvane {
namespace {

using platform::Data;

// Digits are taken two at a time, and each pair is parsed like strtol in base 16, which accepts
// leading blanks and a sign and stops at the first non-digit. So "1z" gives 1, "zz" gives 0, and
// "-1" gives -1, which becomes 0xFF when cut to a byte.
TEST(NSDataHex, DataWithHexStringReadsPairsAsStrtolDoes) {
  const struct {
    const char* text;
    Data bytes;
  } cases[] = {
      {"0aFF10", {0x0A, 0xFF, 0x10}},
      {"abc", {0xAB}},  // the odd trailing digit is ignored
      {"", {}},
      {"1z", {0x01}},
      {"zz", {0x00}},
      {"-1", {0xFF}},
      {" f", {0x0F}},
      {"0x", {0x00}},
      // One UTF-16 unit per character: U+0131 is cut to 0x31 ('1'), "é" counts as one unit.
      {"\u01311", {0x11}},
      {"\u00e9f", {0x00}},
  };
  for (const auto& c : cases) EXPECT_EQ(dataWithHexString(c.text), c.bytes) << c.text;
}

TEST(NSDataHex, HexFormsUseTheirCase) {
  EXPECT_EQ(hexString(Data{0x0A, 0xFF}), "0aff");
  EXPECT_EQ(hexEncodedString(Data{0x0A, 0xFF}), "0AFF");
  EXPECT_EQ(hexString(Data{}), "");
  EXPECT_EQ(hexEncodedString(Data{}), "");
  // The round trip needs 0x00 written with both digits and 0x80 not widened as a negative number.
  EXPECT_EQ(dataWithHexString(hexString(Data{0x00, 0x7F, 0x80})), (Data{0x00, 0x7F, 0x80}));
}

TEST(DataUtf8, ValidTextOrEmpty) {
  EXPECT_EQ(utf8(Data{0x68, 0x69}), "hi");
  EXPECT_EQ(utf8(Data::fromString("caf\xC3\xA9")), "caf\xC3\xA9");
  EXPECT_EQ(utf8(Data{0xFF}), "");
  EXPECT_EQ(utf8(Data{0x68, 0xC3}), "");        // truncated sequence
  EXPECT_EQ(utf8(Data{0xED, 0xA0, 0x80}), "");  // an encoded surrogate
  // The length is passed explicitly because a plain literal would end at the zero byte, which
  // decoding must keep.
  EXPECT_EQ(utf8(Data{0x61, 0x00, 0x62}), std::string("a\0b", 3));
}

// The argument's type selects the overload and with it the byte order, so changing a caller from
// unsigned to signed swaps its bytes.
TEST(TwoBytes, UnsignedLowFirstSignedHighFirst) {
  static_assert(twoBytes(std::uint16_t{0x1234}) == std::array<std::uint8_t, 2>{0x34, 0x12});
  static_assert(twoBytes(std::int16_t{0x1234}) == std::array<std::uint8_t, 2>{0x12, 0x34});
  EXPECT_EQ(twoBytes(std::uint16_t{0x00FF}), (std::array<std::uint8_t, 2>{0xFF, 0x00}));
  EXPECT_EQ(twoBytes(std::int16_t{-2}), (std::array<std::uint8_t, 2>{0xFF, 0xFE}));
}

// Lays out an IPv4 socket address: length in byte 0, family in byte 1, port in bytes 2 and 3,
// address from byte 4.
Data inet(std::initializer_list<std::uint8_t> address) {
  std::vector<std::uint8_t> bytes(16, 0);
  bytes[0] = 16;
  bytes[1] = 2;
  std::copy(address.begin(), address.end(), bytes.begin() + 4);
  return Data(bytes);
}

Data inet6(std::initializer_list<std::uint8_t> address, std::uint32_t scope = 0) {
  std::vector<std::uint8_t> bytes(28, 0);
  bytes[0] = 28;
  bytes[1] = 30;
  bytes[2] = 0x1F;  // a port, which the text leaves out
  std::copy(address.begin(), address.end(), bytes.begin() + 8);
  // The scope is copied in host byte order, unlike the address bytes, which are already in network
  // order.
  std::memcpy(bytes.data() + 24, &scope, sizeof scope);
  return Data(bytes);
}

// The length must not exceed the size of data, as only a pointer and that count are passed on.
Data truncated(const Data& data, std::size_t length) { return Data(data.bytes(), length); }

TEST(DataIPAddress, ReadsEachFamilyInThePlatformLayout) {
  const Data v4 = inet({192, 0, 2, 10});
  EXPECT_EQ(toIPAddress(v4), "192.0.2.10");
  EXPECT_EQ(toIPv4Address(v4), "192.0.2.10");
  EXPECT_EQ(toIPv6Address(v4), std::nullopt);

  const Data loopback = inet6({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
  EXPECT_EQ(toIPAddress(loopback), "::1");
  EXPECT_EQ(toIPv6Address(loopback), "::1");
  EXPECT_EQ(toIPv4Address(loopback), std::nullopt);

  EXPECT_EQ(toIPv6Address(inet6({0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})),
            "2001:db8::1");
  EXPECT_EQ(toIPv6Address(inet6({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 192, 0, 2, 1})),
            "::ffff:192.0.2.1");
}

TEST(DataIPAddress, KeepsTheScopeOfALinkLocalAddress) {
  // A scope naming an interface reads as its name; one without an interface reads as a number.
  const std::initializer_list<std::uint8_t> linkLocal = {0xFE, 0x80, 0, 0, 0, 0, 0, 0,
                                                         0,    0,    0, 0, 0, 0, 0, 1};
  char name[IF_NAMESIZE] = {};
  // Interface names differ between machines, so the expected name is looked up, and the check is
  // left out when index 1 has no interface.
  if (if_indextoname(1, name) != nullptr) {
    EXPECT_EQ(toIPv6Address(inet6(linkLocal, 1)), std::string("fe80::1%") + name);
  }
  EXPECT_EQ(toIPv6Address(inet6(linkLocal, 4000000)), "fe80::1%4000000");
}

TEST(DataIPAddress, ShortOrForeignBuffersAreAbsent) {
  const Data v4 = inet({192, 0, 2, 10});
  const Data v6 = inet6({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
  const Data foreign[] = {
      Data{},
      Data{16},
      truncated(v4, 2),
      truncated(v4, 15),
      truncated(v6, 16),  // long enough for IPv4, not for its own family
      truncated(v6, 27),
      Data{16, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // the local family number of IPv6
      Data{16, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& data : foreign) {
    EXPECT_EQ(toIPAddress(data), std::nullopt) << hexString(data);
    EXPECT_EQ(toIPv4Address(data), std::nullopt) << hexString(data);
    EXPECT_EQ(toIPv6Address(data), std::nullopt) << hexString(data);
  }
  // Extra bytes after a complete address are ignored; only too few make it absent.
  Data longer = v4;
  longer.append(Data{0xAA, 0xBB});
  EXPECT_EQ(toIPv4Address(longer), "192.0.2.10");
}

}  // namespace
}  // namespace corvane
