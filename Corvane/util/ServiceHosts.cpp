/*
 * Holds three process-wide host strings behind one mutex and takes a host setting apart into host
 * and port. The getters and setters name their string by a pointer to a Hosts member and pass it
 * to read or write, which do the locking, while resetToDefaults takes the same lock to replace all
 * three at once. split uses no shared state and needs no lock.
 */
#include "Corvane/util/ServiceHosts.hpp"

#include <charconv>
#include <mutex>

namespace corvane {

namespace {

struct Hosts {
  std::string lookup = ServiceHosts::kDefaultAppStoreLookupHost;
  std::string web = ServiceHosts::kDefaultAppStoreWebHost;
  std::string reviews = ServiceHosts::kDefaultReviewsServerHost;
};

std::mutex& hostsMutex() {
  static std::mutex mutex;
  return mutex;
}

// The reference may be used only while hostsMutex is held.
Hosts& hosts() {
  static Hosts value;
  return value;
}

std::string read(std::string Hosts::*field) {
  // The returned string is copied before the lock is released, so a later write cannot change it.
  std::lock_guard lock(hostsMutex());
  return hosts().*field;
}

void write(std::string Hosts::*field, const std::string& host) {
  std::lock_guard lock(hostsMutex());
  hosts().*field = host;
}

}  // namespace

std::string ServiceHosts::appStoreLookupHost() { return read(&Hosts::lookup); }
void ServiceHosts::setAppStoreLookupHost(const std::string& host) { write(&Hosts::lookup, host); }
std::string ServiceHosts::appStoreWebHost() { return read(&Hosts::web); }
void ServiceHosts::setAppStoreWebHost(const std::string& host) { write(&Hosts::web, host); }
std::string ServiceHosts::reviewsServerHost() { return read(&Hosts::reviews); }
void ServiceHosts::setReviewsServerHost(const std::string& host) { write(&Hosts::reviews, host); }

ServiceHosts::HostAndPort ServiceHosts::split(std::string_view setting) {
  const bool bracketed = !setting.empty() && setting.front() == '[';
  const auto colon = setting.rfind(':');
  const auto close = setting.find(']');
  // Bracketed: a port only right after the closing bracket. Unbracketed: only with one colon.
  const bool mayHavePort = colon != std::string_view::npos &&
                           (bracketed ? close != std::string_view::npos && colon == close + 1
                                      : setting.find(':') == colon);
  std::string_view host = setting;
  std::optional<int> port;
  if (mayHavePort) {
    int value = 0;
    const char* begin = setting.data() + colon + 1;
    const char* end = setting.data() + setting.size();
    const auto result = std::from_chars(begin, end, value);
    // from_chars stops at the first non-digit, so "h:80x" reads 80 but fails the end test. It
    // accepts a minus sign, hence the lower bound, and reports overflow through ec.
    if (result.ec == std::errc() && result.ptr == end && begin != end && value >= 0 &&
        value <= 65535) {
      host = setting.substr(0, colon);
      port = value;
    }
  }
  // "[::1]:8443" was cut at colon 5 to "[::1]" and becomes "::1" here.
  if (bracketed && host.size() >= 2 && host.back() == ']') host = host.substr(1, host.size() - 2);
  return {std::string(host), port};
}

void ServiceHosts::resetToDefaults() {
  std::lock_guard lock(hostsMutex());
  hosts() = Hosts{};
}

}  // namespace corvane
