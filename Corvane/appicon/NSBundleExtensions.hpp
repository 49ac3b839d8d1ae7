#pragma once

#include <string>
#include <vector>

#include "platform/foundation/NSBundle.hpp"

namespace corvane {

// The names of the alternate icons `bundle` declares: the keys of "CFBundleAlternateIcons" inside
// "CFBundleIcons" (read through objectForInfoDictionaryKey), in the dictionary's own order. Empty
// when either dictionary is missing or is not a dictionary.
std::vector<std::string> listIcons(const platform::NSBundle& bundle);

}  // namespace corvane
