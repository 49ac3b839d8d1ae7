/*
 * Carries an optional font descriptor through JSON, with the descriptor coding itself inside the
 * shared keyed-archive helpers.
 */
#include "Corvane/storage/CodableFontDescriptor.hpp"

#include "Corvane/storage/KeyedArchiveCoding.hpp"

namespace corvane {

void to_json(nlohmann::json& j, const CodableFontDescriptor& value) {
  // Stays empty for an absent descriptor, and encodeKeyedArchive then skips the call.
  std::function<void(platform::NSCoder&)> write;
  if (value.font) {
    write = [&font = *value.font](platform::NSCoder& coder) { font.encodeWithCoder(coder); };
  }
  detail::encodeKeyedArchive(j, write);
}

void from_json(const nlohmann::json& j, CodableFontDescriptor& value) {
  // A throw here comes before the assignment, so value.font is unchanged.
  auto unarchiver = detail::decodeKeyedArchive(j);
  value.font = platform::UIFontDescriptor::initWithCoder(*unarchiver);
}

}  // namespace corvane
