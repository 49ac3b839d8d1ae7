#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corvane {

// Gives every user-perceived character (extended grapheme cluster) of UTF-8 texts a small integer
// identity, so that characters compare as integers: two characters get the same identity exactly
// when they are canonically equivalent ("é" precomposed and "e" + U+0301 share one). Identities
// are dense, 0, 1, 2, ... in order of first appearance, and belong to one table: texts whose
// identities are compared must go through the same table. Pure-ASCII texts never reach ICU (every
// byte is a character, except that CR LF together is one). Ill-formed UTF-8 counts as U+FFFD.
// A table is for one thread at a time; separate tables may be used on any threads at once.
class GraphemeIdentityTable {
 public:
  GraphemeIdentityTable();

  // The identities of the characters of `text`, in order.
  std::vector<std::uint32_t> identify(std::string_view text);
  // The number of distinct identities handed out so far (every identity is below it).
  std::size_t size() const { return next_; }

 private:
  void identifyAscii(std::string_view text, std::vector<std::uint32_t>& out);
  void identifyUnicode(std::string_view text, std::vector<std::uint32_t>& out);
  std::uint32_t asciiIdentity(unsigned char byte);
  std::uint32_t scalarIdentity(char32_t scalar);
  std::uint32_t clusterIdentity(std::string_view cluster);
  std::uint32_t canonicalIdentity(const std::u16string& decomposed);
  std::uint32_t fresh() { return next_++; }

  static constexpr std::uint32_t kUnassigned = UINT32_MAX;
  std::array<std::uint32_t, 129> ascii_;                     // the 128 ASCII characters and CR LF
  std::unordered_map<char32_t, std::uint32_t> scalars_;      // one-scalar characters
  std::unordered_map<std::string, std::uint32_t> clusters_;  // memo by the character's bytes
  std::unordered_map<std::u16string, std::uint32_t> canonical_;  // by canonical decomposition
  std::uint32_t next_ = 0;
};

}  // namespace corvane
