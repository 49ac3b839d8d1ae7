#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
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
// character (its identity, its class for the boundary rules, its case) is kept, so a table that
// lives long serves later texts at little more than the cost of decoding them; clear() forgets it
// all. Ill-formed UTF-8 counts as U+FFFD.
//
// One pass over the text decodes it, lower-cases it when asked (the Unicode default mapping, as
// ICU's root locale gives it: "İ" becomes "i" + U+0307, a capital sigma at the end of a word "ς"),
// cuts it into characters and hands out identities. Most text (letters, digits, symbols, controls,
// marks, Hangul syllable parts, regional indicator pairs) is cut by the pairwise boundary rules in
// a pass without branches that depend on the text, so that mixed scripts cost little more than
// decoding them. Texts with joiners, prepended signs or conjunct-forming viramas (or ill-formed
// bytes) take a second path: between two code points that no rule of the character boundaries
// can join there is a boundary anyway, and only the pieces between such boundaries that hold
// those signs go through ICU's character break iterator.
//
// A table is for one thread at a time; separate tables may be used on any threads at once.
class GraphemeIdentityTable {
 public:
  static constexpr std::uint32_t kCarriageReturnLineFeed = 128;

  GraphemeIdentityTable();

  // The identities of the characters of `text` (of its lower-case form with `lowerCase`), in
  // order, at the start of `buffer`. The buffer grows to the text's length in bytes and is never
  // shrunk, so that one reused from call to call costs neither allocation nor clearing.
  std::span<const std::uint32_t> identify(std::string_view text, bool lowerCase,
                                          std::vector<std::uint32_t>& buffer);
  std::vector<std::uint32_t> identify(std::string_view text, bool lowerCase = false);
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
  // Case properties of a code point, for lower-casing and its final-sigma rule.
  enum CaseFlags : std::uint8_t {
    kCased = 1,
    kCaseIgnorable = 2,
    kLowers = 4,           // its lower-case form is another code point
    kContextualLower = 8,  // capital sigma and "İ": `lower` is not the whole story
  };
  // A code point and its identity as a character of its own.
  struct Form {
    std::uint32_t identity = 0;
    char32_t codePoint = 0;
  };
  // What is known of one code point: itself and its simple lower-case form (the same when it has
  // none), each with its class, and its case. Indexed by "lower-cased", so that a pass picks its
  // form without a branch.
  struct Scalar {
    Form forms[2];
    Kind kinds[2] = {Kind::Other, Kind::Other};
    std::uint8_t caseFlags = 0;
    bool known = false;
  };
  // One code point of the piece being cut, after lower-casing, with what cutting needs of it.
  struct PieceScalar {
    char32_t codePoint = 0;
    std::uint32_t identity = 0;
    Kind kind = Kind::Other;
  };
  using ScalarBlock = std::array<Scalar, 256>;
  // Values by sequences of code points (those of a piece's code points), in open addressing.
  class SequenceTable {
   public:
    struct Slot {
      std::uint32_t hash = 0;
      std::uint32_t start = 0;   // of the key in keys_
      std::uint32_t length = 0;  // 0 marks an empty slot
      std::uint32_t value = 0;
      std::uint32_t count = 0;
    };
    // Keys are runs of PieceScalar or of char32_t.
    template <typename Key>
    static std::uint32_t hashOf(const Key* first, std::size_t length);
    // The slot of the key, or null.
    template <typename Key>
    const Slot* find(std::uint32_t hash, const Key* first, std::size_t length) const;
    template <typename Key>
    void insert(std::uint32_t hash, const Key* first, std::size_t length, std::uint32_t value,
                std::uint32_t count);
    std::size_t size() const { return size_; }
    void clear();

   private:
    void grow();

    std::vector<Slot> slots_;  // a power of two long
    std::vector<char32_t> keys_;
    std::size_t size_ = 0;
  };
  // Identities of characters of two or three code points, packed into one word, in open
  // addressing: the quick pass's look-up, in front of clusters_.
  class ShortClusterTable {
   public:
    static std::uint64_t keyOf(const char32_t* first, std::size_t length);
    // The identity of the key, or 0 (no character has identity 0 and several code points).
    std::uint32_t find(std::uint64_t key) const;
    void insert(std::uint64_t key, std::uint32_t identity);
    void clear();

   private:
    struct Slot {
      std::uint64_t key = 0;  // 0 marks an empty slot
      std::uint32_t identity = 0;
    };
    void grow();

    std::vector<Slot> slots_;  // a power of two long
    std::size_t size_ = 0;
    unsigned shift_ = 64;
  };

  static Kind kindOf(char32_t codePoint);
  static constexpr bool mayJoin(Kind before, Kind after, bool afterVirama);
  static const Scalar& asciiFacts(unsigned char c);
  static constexpr bool joinsPairwise(Kind before, Kind after);
  static constexpr std::size_t kNotQuickly = ~std::size_t{0};
  static constexpr std::size_t quickTransition(std::size_t state, std::size_t kind);
  void resetScalars();
  // The facts of a non-ASCII code point, learnt on first sight; valid until clear().
  const Scalar& scalar(char32_t codePoint);
  const Scalar& learnAndKeep(char32_t codePoint);
  Scalar learnScalar(char32_t codePoint);
  bool followedByCasedLetter(std::string_view text, std::size_t from);
  std::size_t decodeQuickly(std::string_view text, bool lowerCase, std::uint32_t* out);
  void lowerCapitalSigmas(std::size_t count, std::uint32_t* out);
  void identifyClusters(std::size_t count, std::uint32_t* out);
  // Runs of code points come as PieceScalar or as char32_t.
  static char32_t codePointOf(const PieceScalar& scalar) { return scalar.codePoint; }
  static char32_t codePointOf(char32_t codePoint) { return codePoint; }
  template <typename Key>
  std::uint32_t sequenceIdentity(const Key* first, std::size_t length);
  void identifyInPieces(std::string_view text, bool lowerCase, std::vector<std::uint32_t>& out);
  void splitPiece(std::vector<std::uint32_t>& out);
  void splitWithBreakIterator(std::vector<std::uint32_t>& out);
  std::uint32_t clusterIdentity(std::size_t first, std::size_t last);
  template <typename Key>
  std::uint32_t learnCluster(const Key* first, std::size_t length);
  void emitPiece(std::vector<std::uint32_t>& out);
  std::uint32_t canonicalIdentity(const std::u16string& decomposed);
  std::uint32_t fresh() { return next_++; }

  std::uint32_t next_ = kCarriageReturnLineFeed + 1;
  // The facts of the non-ASCII code points learnt, by blocks of 256 code points made as their code
  // points are met, so that a code point's facts are two loads away. Identity 0 marks a code
  // point not learnt yet.
  std::vector<std::unique_ptr<ScalarBlock>> scalarBlocks_;
  std::vector<PieceScalar> piece_;
  SequenceTable clusters_;  // identities of characters of several code points
  SequenceTable pieces_;    // the identities of a piece's characters, in pieceIdentities_
  std::vector<std::uint32_t> pieceIdentities_;
  ShortClusterTable shortClusters_;
  // The quick pass's code points (after lower-casing), their case flags as written, and where
  // each one joins the one before it (a bit per code point).
  std::vector<char32_t> codePoints_;
  std::vector<std::uint8_t> caseFlags_;
  std::vector<std::uint64_t> joins_;
  std::vector<std::uint32_t> piecesOut_;                         // the other path's result
  std::unordered_map<std::u16string, std::uint32_t> canonical_;  // by canonical decomposition
  std::string pieceText_;                  // a piece as UTF-8, for the break iterator
  std::vector<std::size_t> pieceOffsets_;  // where each of its code points starts in it
};

}  // namespace corvane
