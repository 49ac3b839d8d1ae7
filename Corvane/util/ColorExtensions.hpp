#pragma once

#include <string_view>

#include "platform/swiftui/Color.hpp"

// Colour helpers the library adds to SwiftUI's Color.
namespace corvane {

// Color(hex:): the opaque sRGB colour of the hexadecimal number at the start of `text`.
// Any number of leading "#" are skipped, then an optional "0x"; white space is not skipped and
// the text is not trimmed or length-checked. The low 24 bits are 0xRRGGBB, so digits past the
// sixth shift earlier ones out ("FF800080" gives 0x800080) and a short text gives a number with
// leading zeros ("F00" is 0x000F00). A text that cannot be read gives black.
platform::swiftui::Color colorFromHex(std::string_view text);

}  // namespace corvane
