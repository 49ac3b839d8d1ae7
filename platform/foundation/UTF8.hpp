#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// UTF-8 validation, decoding and encoding: the one implementation the platform uses, over ICU's
// conversion macros, so that every part of it reads the same ill-formed input the same way.
//
// Well-formed means what Unicode calls well-formed UTF-8: no overlong forms, no surrogates, nothing
// past U+10FFFF, no truncated sequence. Where a decoder replaces ill-formed input, each maximal
// ill-formed subpart (the longest prefix of a sequence that could still have been valid, or else
// one byte) becomes one U+FFFD, the practice Unicode recommends and ICU follows.
namespace platform::utf8 {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// True when all of `text` is well-formed UTF-8 (an empty text is).
bool isValid(std::string_view text);

// The scalar starting at byte `offset` of `text`, moving `offset` past it; for an ill-formed
// sequence, absent, with `offset` moved past its maximal subpart. `offset` must be below the size.
std::optional<char32_t> next(std::string_view text, std::size_t& offset);

// The scalars of `text`, each ill-formed subpart replaced by U+FFFD.
std::u32string decode(std::string_view text);

// The UTF-16 code units of `text`, each ill-formed subpart replaced by U+FFFD.
std::u16string toUTF16(std::string_view text);

// Appends the UTF-8 form of `scalar` to `out`; a surrogate or a value past U+10FFFF appends
// U+FFFD instead.
void append(std::string& out, char32_t scalar);

// The UTF-8 form of `scalars`, replacing surrogates and values past U+10FFFF by U+FFFD.
std::string encode(std::u32string_view scalars);

// The UTF-8 form of UTF-16 code units; an unpaired surrogate becomes U+FFFD.
std::string fromUTF16(std::u16string_view units);

// The same, for text that must be well formed: absent when a surrogate lacks its partner.
std::optional<std::string> fromWellFormedUTF16(std::u16string_view units);

}  // namespace platform::utf8
