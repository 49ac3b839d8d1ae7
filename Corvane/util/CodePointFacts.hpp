#pragma once

#include <cstdint>

namespace corvane {

// The classes of the character boundary rules that the edit-distance score's segmentation tells
// apart.
enum class BoundaryClass : std::uint8_t {
  Other,
  Control,
  CarriageReturn,
  LineFeed,
  Extend,
  IndicExtend,  // a mark of the scripts whose viramas join consonants into conjuncts
  ZeroWidthJoiner,
  SpacingMark,
  Prepend,
  RegionalIndicator,
  HangulL,
  HangulV,
  HangulT,
  HangulLV,
  HangulLVT,
  Unusual,   // a class the segmentation does not reason about: left to the break iterator
  Unlearnt,  // never a code point's: the facts of one not looked up yet
};

// Properties of a code point: its case, for lower-casing and its final-sigma rule; whether
// trimming removes it; whether it is its own canonical decomposition.
enum CodePointFlags : std::uint8_t {
  kCased = 1,
  kCaseIgnorable = 2,
  kLowers = 4,             // its simple lower-case form is another code point
  kContextualLower = 8,    // capital sigma and "İ": the simple lower-case form is not the answer
  kWhiteSpace = 16,        // white space or a newline
  kOwnCanonicalForm = 32,  // its canonical decomposition is itself
};

struct CodePointFacts {
  BoundaryClass boundaryClass = BoundaryClass::Other;
  std::uint8_t flags = 0;
  char32_t lower = 0;  // the simple lower-case form

  friend bool operator==(const CodePointFacts&, const CodePointFacts&) = default;
};

// The facts of a code point (at most U+10FFFF) from a compact table generated at build time from
// ICU's data: a few loads, no call into ICU.
CodePointFacts codePointFacts(char32_t codePoint);
// The same facts asked of ICU: what the table is generated from.
CodePointFacts codePointFactsFromIcu(char32_t codePoint);

}  // namespace corvane
