#include "Corvane/util/ServiceHosts.hpp"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(ServiceHostsTest, ASettingSplitsIntoHostAndPortOnlyWhereAPortIsWritten) {
  using HostAndPort = ServiceHosts::HostAndPort;
  const std::pair<const char*, HostAndPort> cases[] = {
      {"itunes.apple.com", {"itunes.apple.com", std::nullopt}},
      {"127.0.0.1:8443", {"127.0.0.1", 8443}},
      {"localhost:0", {"localhost", 0}},
      {"[::1]:8443", {"::1", 8443}},
      {"[::1]", {"::1", std::nullopt}},
      // Unbracketed IPv6 addresses: the last group is part of the address, never a port.
      {"::1", {"::1", std::nullopt}},
      {"fe80::1:8443", {"fe80::1:8443", std::nullopt}},
      {"2001:db8::443", {"2001:db8::443", std::nullopt}},
      // Ports that are no port stay in the host, which then forms no address.
      {"example.com:https", {"example.com:https", std::nullopt}},
      {"example.com:", {"example.com:", std::nullopt}},
      {"example.com:65536", {"example.com:65536", std::nullopt}},
      {"example.com:-1", {"example.com:-1", std::nullopt}},
      {"[::1]x:80", {"[::1]x:80", std::nullopt}},
  };
  for (const auto& [setting, expected] : cases)
    EXPECT_EQ(ServiceHosts::split(setting), expected) << setting;
}

}  // namespace
}  // namespace corvane
