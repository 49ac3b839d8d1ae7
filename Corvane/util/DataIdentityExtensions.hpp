#pragma once

#include <string>

#include "platform/foundation/Data.hpp"
#include "platform/security/SecIdentity.hpp"

// Signing identities the library reads from PKCS#12 bytes (an addition to Data).
namespace corvane {

// Data.identity(password:): the one identity (certificate and its private key) in the PKCS#12
// `pkcs12`; null when the bytes cannot be opened with `password`, or they hold no identity or
// more than one item. The password is only handed to the import and wiped from the copy made
// for it; it is never kept or logged.
platform::SecIdentityRef identity(const platform::Data& pkcs12, const std::string& password);

}  // namespace corvane
