#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The flag emoji of a two-letter upper-case country code ("US" gives U+1F1FA U+1F1F8): every
// scalar of `country` shifted up by 0x1F1A5, so 'A'...'Z' become the regional indicator symbols.
// Nothing is checked or upper-cased: other scalars shift too and give no flag. Scalars above
// U+F0E5A, whose shifted value would leave the Unicode range, are skipped (ill-formed UTF-8
// counts as U+FFFD, so it is skipped as well).
std::string flag(std::string_view country);

}  // namespace corvane
