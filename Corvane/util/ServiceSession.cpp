#include "Corvane/util/ServiceSession.hpp"

#include "platform/foundation/URLSession.hpp"
#include "platform/foundation/URLSessionConfiguration.hpp"

namespace corvane {

std::shared_ptr<platform::URLSession> ServiceSession::session() {
  // Never destroyed: a completion may still run while the process exits.
  static const auto* const session = [] {
    auto configuration = platform::URLSessionConfiguration::defaultSessionConfiguration();
    configuration.setTimeoutIntervalForResource(kResourceTimeout);
    return new std::shared_ptr<platform::URLSession>(
        platform::URLSession::sessionWithConfiguration(configuration));
  }();
  return *session;
}

}  // namespace corvane
