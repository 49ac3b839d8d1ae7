/*
 * Keeps the three host names in one mutex-guarded record, which the accessors reach through read
 * and write, a pointer to member choosing the field.
 */
#include "Corvane/review/ServiceHosts.hpp"

#include <mutex>

namespace corvane {

namespace {

struct Hosts {
  std::string lookup = ServiceHosts::kDefaultAppStoreLookupHost;
  std::string web = ServiceHosts::kDefaultAppStoreWebHost;
  std::string reviews = ServiceHosts::kDefaultReviewsServerHost;
};

// Built on first call, so it is ready even for a caller running during another file's static
// initialisation.
std::mutex& hostsMutex() {
  static std::mutex mutex;
  return mutex;
}

// Takes no lock itself: the caller must hold hostsMutex() while using the reference.
Hosts& hosts() {
  static Hosts value;
  return value;
}

// Returns a copy made under the lock, so a later write cannot change the caller's string.
std::string read(std::string Hosts::*field) {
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

void ServiceHosts::resetToDefaults() {
  std::lock_guard lock(hostsMutex());
  // A fresh record takes the defaults from its member initialisers.
  hosts() = Hosts{};
}

}  // namespace corvane
