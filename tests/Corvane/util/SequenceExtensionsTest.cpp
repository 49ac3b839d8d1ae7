/*
 * Pins down how three range helpers divide or thin out a sequence: unfoldSubSequences cuts it into
 * pieces of at most a given length, every keeps the elements at fixed steps, and pairs cuts it
 * into twos. Two templates turn the results into plain vectors so that they can be compared with
 * literals. Empty input gives an empty result, and so does a length or step of zero or below.
 */
#include "Corvane/util/SequenceExtensions.hpp"

#include <gtest/gtest.h>

#include <forward_list>
#include <list>
#include <string>

namespace corvane {
namespace {

// Runs to the end of the sequence, so an endless one has to be cut with take before it comes here.
template <typename Pieces>
std::vector<std::vector<int>> collect(Pieces&& pieces) {
  std::vector<std::vector<int>> out;
  for (auto piece : pieces) out.emplace_back(piece.begin(), piece.end());
  return out;
}

template <typename Elements>
std::vector<int> elements(Elements&& range) {
  std::vector<int> out;
  for (int value : range) out.push_back(value);
  return out;
}

using Pieces = std::vector<std::vector<int>>;

TEST(UnfoldSubSequences, PiecesOfAtMostTheLength) {
  const std::vector<int> seven = {1, 2, 3, 4, 5, 6, 7};
  const std::vector<int> none;
  EXPECT_EQ(collect(unfoldSubSequences(seven, 3)), (Pieces{{1, 2, 3}, {4, 5, 6}, {7}}));
  EXPECT_EQ(collect(unfoldSubSequences(seven, 7)), (Pieces{seven}));
  EXPECT_EQ(collect(unfoldSubSequences(seven, 100)), (Pieces{seven}));
  EXPECT_EQ(collect(unfoldSubSequences(seven, 1)).size(), 7u);
  EXPECT_EQ(collect(unfoldSubSequences(none, 3)), Pieces{});
  EXPECT_EQ(collect(unfoldSubSequences(seven, 0)), Pieces{});
  EXPECT_EQ(collect(unfoldSubSequences(seven, -2)), Pieces{});
}

TEST(UnfoldSubSequences, LazyOverAnyForwardRange) {
  // A singly linked list has no size and no random access; pieces still refer into it.
  std::forward_list<int> list = {1, 2, 3, 4, 5};
  auto pieces = unfoldSubSequences(list, 2);
  // Pieces are worked out on iteration: the write through this one lands in the list's first node,
  // and collecting the same view afterwards gives 10 in place of 1.
  auto first = *pieces.begin();
  *first.begin() = 10;
  EXPECT_EQ(list.front(), 10);
  EXPECT_EQ(collect(pieces), (Pieces{{10, 2}, {3, 4}, {5}}));
  // Only as much of an endless range is read as is taken.
  EXPECT_EQ(collect(unfoldSubSequences(std::views::iota(1), 2) | std::views::take(2)),
            (Pieces{{1, 2}, {3, 4}}));
  // An rvalue is kept by the view.
  EXPECT_EQ(collect(unfoldSubSequences(std::vector<int>{1, 2, 3}, 2)), (Pieces{{1, 2}, {3}}));
  static_assert(std::ranges::forward_range<decltype(pieces)>);
}

TEST(Every, ElementsAtMultiplesOfTheStep) {
  const std::vector<int> five = {1, 2, 3, 4, 5};
  // Indexes 0, 2 and 4 are the multiples of 2, hence 1, 3 and 5. A step past the end still keeps
  // index 0.
  EXPECT_EQ(elements(every(five, 2)), (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(elements(every(five, 4)), (std::vector<int>{1, 5}));
  EXPECT_EQ(elements(every(five, 10)), (std::vector<int>{1}));
  EXPECT_EQ(elements(every(five, 1)), five);
  EXPECT_EQ(elements(every(std::vector<int>{}, 2)), std::vector<int>{});
  EXPECT_EQ(elements(every(five, 0)), std::vector<int>{});
  EXPECT_EQ(elements(every(five, -1)), std::vector<int>{});
  const std::list<int> list = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(elements(every(list, 3)), (std::vector<int>{1, 4}));
  EXPECT_EQ(elements(every(std::views::iota(0), 5) | std::views::take(3)),
            (std::vector<int>{0, 5, 10}));
}

TEST(Pairs, TwoByTwoWithAShortLastPair) {
  std::vector<int> five = {1, 2, 3, 4, 5};
  std::vector<int> none;
  EXPECT_EQ(collect(pairs(five)), (Pieces{{1, 2}, {3, 4}, {5}}));
  EXPECT_TRUE(pairs(none).empty());
  std::string text = "abcd";
  const auto letters = pairs(text);
  // Has to stop the test on failure, since letters[1] would be out of range with fewer than two
  // pairs.
  ASSERT_EQ(letters.size(), 2u);
  EXPECT_EQ(std::string(letters[1].begin(), letters[1].end()), "cd");
}

}  // namespace
}  // namespace corvane
