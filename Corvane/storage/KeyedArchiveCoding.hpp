#pragma once

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSCoder.hpp"
#include "platform/foundation/NSKeyedUnarchiver.hpp"

namespace corvane::detail {

// The shared steps of the Codable wrappers: the archive an object writes at the top level of a
// secure keyed archiver, carried as one byte-data value.

// Sets `j` to the bytes of a secure archive into which `write` (when given) wrote its object.
void encodeKeyedArchive(nlohmann::json& j, const std::function<void(platform::NSCoder&)>& write);

// The secure unarchiver over the bytes that `j` carries. Throws platform::DecodingError when `j`
// is not byte data, platform::NSCoderException when the bytes are not a keyed archive.
std::shared_ptr<platform::NSKeyedUnarchiver> decodeKeyedArchive(const nlohmann::json& j);

}  // namespace corvane::detail
