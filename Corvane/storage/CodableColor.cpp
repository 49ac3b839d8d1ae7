/*
 * Carries an optional colour through JSON by handing the colour's own coder calls to the shared
 * keyed-archive helpers.
 */
#include "Corvane/storage/CodableColor.hpp"

#include "Corvane/storage/KeyedArchiveCoding.hpp"
#include "platform/uikit/UIColorCoding.hpp"

namespace corvane {

void to_json(nlohmann::json& j, const CodableColor& value) {
  std::function<void(platform::NSCoder&)> write;
  if (value.color) {
    // Captures the colour by reference, which is enough because encodeKeyedArchive runs the
    // callback before it returns.
    write = [&color = *value.color](platform::NSCoder& coder) {
      platform::UIColorCoding::encodeWithCoder(color, coder);
    };
  }
  detail::encodeKeyedArchive(j, write);
}

void from_json(const nlohmann::json& j, CodableColor& value) {
  auto unarchiver = detail::decodeKeyedArchive(j);
  // When decodeKeyedArchive throws, value keeps its earlier colour.
  value.color = platform::UIColorCoding::initWithCoder(*unarchiver);
}

}  // namespace corvane
