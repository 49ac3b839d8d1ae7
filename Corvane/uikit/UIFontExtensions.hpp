#pragma once

#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UIFontDescriptor.hpp"

namespace corvane {

// The font whose descriptor is this font's with exactly `traits` (size 0 keeps the descriptor's
// point size). When the platform finds no descriptor with those traits, the font is returned
// unchanged.
platform::UIFont withTraits(const platform::UIFont& font,
                            platform::UIFontDescriptorSymbolicTraits traits);
// withTraits with the bold trait alone (an italic font loses its italic) / the italic trait alone.
platform::UIFont bold(const platform::UIFont& font);
platform::UIFont italic(const platform::UIFont& font);

}  // namespace corvane
