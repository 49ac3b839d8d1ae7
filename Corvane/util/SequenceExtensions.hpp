#pragma once

#include <iterator>
#include <ranges>
#include <vector>

// Lazy slicing of any forward range: fixed-length pieces, every n-th element, and pairs.
//
// A length or step of 0 or below gives an empty sequence (nothing is yielded, nothing loops).
// The views hold the range as std::views::all does: an lvalue by reference (it must outlive the
// view), an rvalue by moving it in.
namespace corvane {

// Consecutive sub-ranges of at most `length` elements, the last one shorter when the size is not a
// multiple: {1..7} with 3 gives {1,2,3}, {4,5,6}, {7}. Each piece is a std::ranges::subrange.
template <std::ranges::view V>
requires std::ranges::forward_range<V>
class UnfoldSubSequencesView : public std::ranges::view_interface<UnfoldSubSequencesView<V>> {
  using Base = std::ranges::iterator_t<V>;
  using BaseEnd = std::ranges::sentinel_t<V>;

 public:
  class Iterator {
   public:
    using value_type = std::ranges::subrange<Base, Base>;
    using difference_type = std::ptrdiff_t;
    using iterator_concept = std::forward_iterator_tag;

    Iterator() = default;
    Iterator(Base position, BaseEnd end, std::ranges::range_difference_t<V> length)
        : position_(position), pieceEnd_(position), end_(end), length_(length) {
      findPieceEnd();
    }

    value_type operator*() const { return {position_, pieceEnd_}; }
    Iterator& operator++() {
      position_ = pieceEnd_;
      findPieceEnd();
      return *this;
    }
    Iterator operator++(int) {
      Iterator previous = *this;
      ++*this;
      return previous;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) {
      return a.position_ == b.position_;
    }
    friend bool operator==(const Iterator& it, std::default_sentinel_t) {
      return it.length_ <= 0 || it.position_ == it.end_;
    }

   private:
    void findPieceEnd() {
      pieceEnd_ = position_;
      if (length_ > 0) std::ranges::advance(pieceEnd_, length_, end_);
    }

    Base position_{};
    Base pieceEnd_{};
    BaseEnd end_{};
    std::ranges::range_difference_t<V> length_ = 0;
  };

  UnfoldSubSequencesView() = default;
  UnfoldSubSequencesView(V base, std::ranges::range_difference_t<V> length)
      : base_(std::move(base)), length_(length) {}

  Iterator begin() { return Iterator(std::ranges::begin(base_), std::ranges::end(base_), length_); }
  std::default_sentinel_t end() const { return {}; }

 private:
  V base_{};
  std::ranges::range_difference_t<V> length_ = 0;
};

// The elements at offsets 0, step, 2*step, ...: {1,2,3,4,5} with 2 gives 1, 3, 5.
template <std::ranges::view V>
requires std::ranges::forward_range<V>
class EveryView : public std::ranges::view_interface<EveryView<V>> {
  using Base = std::ranges::iterator_t<V>;
  using BaseEnd = std::ranges::sentinel_t<V>;

 public:
  class Iterator {
   public:
    using value_type = std::ranges::range_value_t<V>;
    using difference_type = std::ptrdiff_t;
    using iterator_concept = std::forward_iterator_tag;

    Iterator() = default;
    Iterator(Base position, BaseEnd end, std::ranges::range_difference_t<V> step)
        : position_(position), end_(end), step_(step) {}

    std::ranges::range_reference_t<V> operator*() const { return *position_; }
    Iterator& operator++() {
      std::ranges::advance(position_, step_, end_);
      return *this;
    }
    Iterator operator++(int) {
      Iterator previous = *this;
      ++*this;
      return previous;
    }
    // The position in the underlying range (for inserting at every n-th place).
    Base base() const { return position_; }
    friend bool operator==(const Iterator& a, const Iterator& b) {
      return a.position_ == b.position_;
    }
    friend bool operator==(const Iterator& it, std::default_sentinel_t) {
      return it.step_ <= 0 || it.position_ == it.end_;
    }

   private:
    Base position_{};
    BaseEnd end_{};
    std::ranges::range_difference_t<V> step_ = 0;
  };

  EveryView() = default;
  EveryView(V base, std::ranges::range_difference_t<V> step)
      : base_(std::move(base)), step_(step) {}

  Iterator begin() { return Iterator(std::ranges::begin(base_), std::ranges::end(base_), step_); }
  std::default_sentinel_t end() const { return {}; }

 private:
  V base_{};
  std::ranges::range_difference_t<V> step_ = 0;
};

// Pieces of at most `length` elements, lazily (empty for a length of 0 or below).
template <std::ranges::viewable_range R>
requires std::ranges::forward_range<R>
auto unfoldSubSequences(R&& range, std::ranges::range_difference_t<R> length) {
  return UnfoldSubSequencesView<std::views::all_t<R>>(std::views::all(std::forward<R>(range)),
                                                      length);
}

// Every `step`-th element from the first, lazily (empty for a step of 0 or below).
template <std::ranges::viewable_range R>
requires std::ranges::forward_range<R>
auto every(R&& range, std::ranges::range_difference_t<R> step) {
  return EveryView<std::views::all_t<R>>(std::views::all(std::forward<R>(range)), step);
}

// All pieces of two elements, the last of one when the size is odd; an empty range gives none.
// The pieces refer into `range`, which must outlive them.
template <std::ranges::forward_range R>
auto pairs(R& range) {
  using Piece = std::ranges::subrange<std::ranges::iterator_t<R>, std::ranges::iterator_t<R>>;
  std::vector<Piece> result;
  for (auto piece : unfoldSubSequences(range, 2)) result.push_back(piece);
  return result;
}

}  // namespace corvane
