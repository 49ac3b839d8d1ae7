#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "platform/uikit/UIFontDescriptor.hpp"

namespace corvane {

// A font descriptor that encodes and decodes like any other value (to_json / from_json): as one
// single value holding the bytes of a secure keyed archive into which the descriptor wrote itself
// at the archive's top level. Through the JSON coder that is one Base64 string.
struct CodableFontDescriptor {
  CodableFontDescriptor() = default;
  explicit CodableFontDescriptor(platform::UIFontDescriptor wrapped) : font(std::move(wrapped)) {}

  std::optional<platform::UIFontDescriptor> font;

  friend bool operator==(const CodableFontDescriptor&, const CodableFontDescriptor&) = default;
};

// Writes the archive's bytes as Base64 text. An absent descriptor writes an archive with nothing
// at its top level.
void to_json(nlohmann::json& j, const CodableFontDescriptor& value);
// Reads the archive back. Throws platform::DecodingError when `j` is not a string of valid
// Base64, and platform::NSCoderException (the unarchiver's error) when the bytes are not a keyed
// archive. An archive that holds no readable descriptor, such as the one written for an absent
// descriptor, gives an absent descriptor without error.
void from_json(const nlohmann::json& j, CodableFontDescriptor& value);

}  // namespace corvane
