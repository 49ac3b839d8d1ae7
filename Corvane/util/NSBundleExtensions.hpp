#pragma once

#include <string>

#include "platform/foundation/NSBundle.hpp"
#include "platform/security/SecIdentity.hpp"

// Resources the library reads from a bundle.
namespace corvane {

// NSBundle.identity(named:password:): identity() of the bytes of the resource "<name>.p12" in
// `bundle`; null when there is no such resource, it cannot be read, or identity() gives none.
platform::SecIdentityRef identity(const platform::NSBundle& bundle, const std::string& name,
                                  const std::string& password);

}  // namespace corvane
