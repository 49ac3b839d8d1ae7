/*
 * Wraps a keyed archive as one JSON value and opens it again, leaving the object's own coding to
 * the caller.
 */
#include "Corvane/storage/KeyedArchiveCoding.hpp"

#include "platform/foundation/Data.hpp"
#include "platform/foundation/JSONCoding.hpp"
#include "platform/foundation/NSKeyedArchiver.hpp"

namespace corvane::detail {

void encodeKeyedArchive(nlohmann::json& j, const std::function<void(platform::NSCoder&)>& write) {
  auto archiver = platform::NSKeyedArchiver::makeRequiringSecureCoding(true);
  if (write) write(*archiver);
  // Taken after write has run, since the bytes must include what it encoded.
  j = platform::json::encodeValue(archiver->encodedData());
}

std::shared_ptr<platform::NSKeyedUnarchiver> decodeKeyedArchive(const nlohmann::json& j) {
  const auto bytes = platform::json::decodeValue<platform::Data>(j);
  platform::NSCoderError error;
  auto unarchiver = platform::NSKeyedUnarchiver::makeForReadingFromData(bytes, &error);
  // Turns the null result into an exception, so callers may dereference the returned pointer
  // unchecked.
  if (!unarchiver) throw platform::NSCoderException(std::move(error));
  return unarchiver;
}

}  // namespace corvane::detail
