#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corvane {

// Gives every user-perceived character (extended grapheme cluster) of UTF-8 texts a small integer
// identity, so that characters compare as integers: two characters get the same identity exactly
// when they are canonically equivalent ("é" precomposed and "e" + U+0301 share one). Identities
// belong to one table: texts whose identities are compared must go through the same table.
//
// An ASCII character's identity is its code (CR LF together is one character, 128); others get
// 129, 130, ... in order of first appearance. What the table learns about a code point or a
// character (its identity, whether it can join a neighbour) is kept, so a table that lives long
// serves later texts faster; clear() forgets it all. Ill-formed UTF-8 counts as U+FFFD.
//
// Segmentation runs only where it can matter. Between two code points that no rule of the
// character boundaries can join (letters, digits, symbols and controls on both sides: most text)
// there is a boundary anyway. The pieces between such boundaries that hold only a base followed
// by marks, Hangul syllable parts or regional indicator pairs are split by those rules directly;
// only pieces with joiners, prepended signs or conjunct-forming viramas go through ICU's
// character break iterator.
//
// A table is for one thread at a time; separate tables may be used on any threads at once.
class GraphemeIdentityTable {
 public:
  static constexpr std::uint32_t kCarriageReturnLineFeed = 128;

  GraphemeIdentityTable() = default;

  // The identities of the characters of `text`, in order, replacing the contents of `out`.
  void identify(std::string_view text, std::vector<std::uint32_t>& out);
  std::vector<std::uint32_t> identify(std::string_view text);
  // One more than the largest identity handed out so far (every identity is below it).
  std::size_t size() const { return next_; }
  // Forgets every identity learnt; ASCII keeps its fixed ones.
  void clear();

 private:
  // The classes of the character boundary rules that matter here.
  enum class Kind : std::uint8_t {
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
    Unusual,  // a class this table does not reason about: left to the break iterator
  };
  // What is known of one code point: its identity as a character of its own and its class.
  struct Scalar {
    std::uint32_t identity;
    Kind kind;
  };
  // One code point of the piece being cut.
  struct PieceScalar {
    Scalar facts;
    std::size_t start;  // byte offsets in the text
    std::size_t end;
  };
  struct Slot {
    char32_t codePoint = 0;  // 0 marks an empty slot (ASCII is never stored)
    Scalar facts{};
  };
  // Heterogeneous lookup: a cluster's bytes are looked up without building a string.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };

  static Kind kindOf(char32_t codePoint);
  static bool mayJoin(Kind before, Kind after, bool afterVirama);
  static bool joinsByTheRules(Kind before, Kind after, std::size_t indicatorsBefore);
  Scalar scalar(char32_t codePoint);
  Scalar learnScalar(char32_t codePoint);
  void growScalars();
  void identifyPiece(std::string_view text, std::vector<std::uint32_t>& out);
  void identifyWithBreakIterator(std::string_view stretch, std::vector<std::uint32_t>& out);
  std::uint32_t clusterIdentity(std::string_view cluster);
  std::uint32_t canonicalIdentity(const std::u16string& decomposed);
  std::uint32_t fresh() { return next_++; }

  std::uint32_t next_ = kCarriageReturnLineFeed + 1;
  std::vector<Slot> scalars_;  // non-ASCII code points, open addressing, a power of two long
  std::size_t scalarCount_ = 0;
  std::vector<PieceScalar> piece_;
  std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> clusters_;  // by bytes
  std::unordered_map<std::u16string, std::uint32_t> canonical_;  // by canonical decomposition
};

}  // namespace corvane
