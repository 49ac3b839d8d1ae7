/*
 * Finds a "p12" resource in a bundle, reads its bytes and hands them with the password to the
 * identity decoder, returning null early when lookup or reading fails.
 */
#include "Corvane/util/NSBundleExtensions.hpp"

#include <optional>

#include "Corvane/util/DataIdentityExtensions.hpp"

namespace corvane {

platform::SecIdentityRef identity(const platform::NSBundle& bundle, const std::string& name,
                                  const std::string& password) {
  const auto url = bundle.URLForResource(name, "p12");
  if (!url) return nullptr;
  const auto bytes = platform::Data::dataWithContentsOfFile(url->path());
  if (!bytes) return nullptr;
  return identity(*bytes, password);
}

}  // namespace corvane
