#pragma once

#include "LookupService.hpp"

namespace gallery {

// Adds an entry for every screen and control of the library, in named states. The developer
// message entries choose what `service` answers for reviews.
void addLibraryEntries(demo::LookupService& service);

}  // namespace gallery
