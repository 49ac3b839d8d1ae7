#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/uikit/UIControl.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UILabel.hpp"

namespace platform {

// `selectedSegmentIndex` when no segment is selected.
inline constexpr long UISegmentedControlNoSegment = -1;

// A row of segments of equal width, one of which may be selected. A tap on a segment that is not
// selected selects it and sends value-changed (after touch-up-inside); a tap on the selected one
// sends no value change. Setting selectedSegmentIndex from code sends nothing.
//
// Items are titles or images. Titles are shown by labels inside the control (13-point system
// font), centred in their segments. The natural size is 32 points high and, per segment, the
// widest item plus 24 points of margin. Main thread only.
class UISegmentedControl : public UIControl {
 public:
  using Item = std::variant<std::string, std::shared_ptr<UIImage>>;

  // The platform's initWithItems:, no segment selected.
  static std::shared_ptr<UISegmentedControl> makeWithItems(const std::vector<Item>& items);
  // The platform's initWithFrame:, without segments.
  static std::shared_ptr<UISegmentedControl> make(const CGRect& frame = CGRectZero);
  // The same as makeWithItems.
  static std::shared_ptr<UISegmentedControl> make(const std::vector<Item>& items) {
    return makeWithItems(items);
  }

  explicit UISegmentedControl(const CGRect& frame = CGRectZero) : UIControl(frame) {}

  std::size_t numberOfSegments() const { return segments_.size(); }
  long selectedSegmentIndex() const { return selected_; }
  // Selects `index` (UISegmentedControlNoSegment: none); an index out of range is ignored.
  void setSelectedSegmentIndex(long index);
  // The title of a segment; absent out of range or for an image segment.
  std::optional<std::string> titleForSegmentAtIndex(std::size_t index) const;
  void setTitle(const std::string& title, std::size_t index);
  // Inserts at `index` (clamped to the number of segments).
  void insertSegmentWithTitle(const std::string& title, std::size_t index, bool animated);
  void insertSegmentWithImage(const std::shared_ptr<UIImage>& image, std::size_t index,
                              bool animated);
  void removeSegmentAtIndex(std::size_t index, bool animated);
  const UIColor& selectedSegmentTintColor() const { return selectedTint_; }
  void setSelectedSegmentTintColor(const UIColor& color) { selectedTint_ = color; }
  // The segment under `point` (bounds coordinates); UISegmentedControlNoSegment outside.
  long segmentIndexAtPoint(CGPoint point) const;

  CGSize intrinsicContentSize() const override;
  CGSize sizeThatFits(CGSize size) const override;
  void layoutSubviews() override;
  void drawRect(const CGRect& rect) override;
  void touchUpInsideCompleted(const std::shared_ptr<UITouch>& touch,
                              const std::shared_ptr<UIEvent>& event) override;

 private:
  struct Segment {
    Item item;
    std::shared_ptr<UILabel> label;
  };
  Segment makeSegment(const Item& item);
  void insertItem(const Item& item, std::size_t index);
  double segmentWidth() const;

  std::vector<Segment> segments_;
  long selected_ = UISegmentedControlNoSegment;
  UIColor selectedTint_ = UIColor::whiteColor();
};

}  // namespace platform
