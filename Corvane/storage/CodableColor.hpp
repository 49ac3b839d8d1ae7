#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "platform/uikit/UIColor.hpp"

namespace corvane {

// A colour that encodes and decodes like any other value (to_json / from_json): as one single
// value holding the bytes of a secure keyed archive into which the colour wrote itself at the
// archive's top level. Through the JSON coder that is one Base64 string.
struct CodableColor {
  CodableColor() = default;
  explicit CodableColor(platform::UIColor wrapped) : color(std::move(wrapped)) {}

  std::optional<platform::UIColor> color;

  friend bool operator==(const CodableColor&, const CodableColor&) = default;
};

// Writes the archive's bytes as Base64 text. An absent colour writes an archive with nothing at
// its top level.
void to_json(nlohmann::json& j, const CodableColor& value);
// Reads the archive back. Throws platform::DecodingError when `j` is not a string of valid
// Base64, and platform::NSCoderException (the unarchiver's error) when the bytes are not a keyed
// archive. An archive that holds no readable colour, such as the one written for an absent colour,
// gives an absent colour without error.
void from_json(const nlohmann::json& j, CodableColor& value);

}  // namespace corvane
