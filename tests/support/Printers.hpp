#pragma once

#include <ostream>

#include "platform/foundation/PlistValue.hpp"

// Readable GoogleTest output for platform values (found by argument-dependent lookup).
namespace platform {

inline void PrintTo(const PlistValue& value, std::ostream* out) { *out << value.description(); }

}  // namespace platform
