/*
 * Keeps a list of segments and a selected index that inserting and removing adjust so that it
 * stays on the same segment. Titles are label subviews placed by layoutSubviews, while the track,
 * the selection highlight and the images are painted by drawRect. Both divide the bounds into
 * equal widths with segmentWidth(), as does the hit test, so what is shown and what a tap selects
 * agree. A completed tap goes through the hit test to the setter and then to the value-changed
 * actions.
 */
#include "platform/uikit/UISegmentedControl.hpp"

#include <cairo.h>

#include <algorithm>

#include "platform/quartz/CGContext.hpp"
#include "platform/quartz/LayerRenderer.hpp"
#include "platform/uikit/UIGraphics.hpp"
#include "platform/uikit/UITouch.hpp"

namespace platform {

namespace {

constexpr double kHeight = 32;
// Added to the widest item for each segment, not once for the whole control.
constexpr double kSegmentMargin = 24;
constexpr double kTitleFontSize = 13;

}  // namespace

std::shared_ptr<UISegmentedControl> UISegmentedControl::makeWithItems(
    const std::vector<Item>& items) {
  auto control = create<UISegmentedControl>(CGRectZero);
  for (const auto& item : items) control->insertItem(item, control->segments_.size());
  // Sized only after all the items are in, because the width depends on their number and the
  // widest one: three segments with a widest item of 40 give 3 * (40 + 24) = 192.
  control->setFrame({0, 0, control->intrinsicContentSize().width, kHeight});
  return control;
}

std::shared_ptr<UISegmentedControl> UISegmentedControl::make(const CGRect& frame) {
  return create<UISegmentedControl>(frame);
}

// Only a title gets a label. An image segment keeps a null label, which the other methods test
// before touching it.
UISegmentedControl::Segment UISegmentedControl::makeSegment(const Item& item) {
  Segment segment{item, nullptr};
  if (const auto* title = std::get_if<std::string>(&item)) {
    segment.label = UILabel::make();
    segment.label->setFont(UIFont::systemFontOfSize(kTitleFontSize));
    segment.label->setTextAlignment(NSTextAlignment::Center);
    segment.label->setText(*title);
  }
  return segment;
}

void UISegmentedControl::insertItem(const Item& item, std::size_t index) {
  index = std::min(index, segments_.size());
  Segment segment = makeSegment(item);
  // Added to the view before the segment is moved into the list, since the move empties the local
  // label pointer.
  if (segment.label) addSubview(segment.label);
  segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index), std::move(segment));
  // Keeps the selection on the same segment: with 1 selected, inserting at 0 or 1 makes it 2, and
  // inserting at 2 leaves it. No selection is -1, below every index, so it never shifts.
  if (selected_ >= static_cast<long>(index)) ++selected_;
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

void UISegmentedControl::setSelectedSegmentIndex(long index) {
  // The lower bound lets UISegmentedControlNoSegment through, which clears the selection.
  if (index < UISegmentedControlNoSegment || index >= static_cast<long>(segments_.size())) return;
  selected_ = index;
  setNeedsDisplay();
}

std::optional<std::string> UISegmentedControl::titleForSegmentAtIndex(std::size_t index) const {
  if (index >= segments_.size()) return std::nullopt;
  if (const auto* title = std::get_if<std::string>(&segments_[index].item)) return *title;
  return std::nullopt;
}

void UISegmentedControl::setTitle(const std::string& title, std::size_t index) {
  if (index >= segments_.size()) return;
  // The old label leaves the view before its segment is overwritten, or it would stay on screen
  // beside the new one. An image segment has none to remove and becomes a title segment here.
  if (segments_[index].label) segments_[index].label->removeFromSuperview();
  segments_[index] = makeSegment(title);
  addSubview(segments_[index].label);
  invalidateIntrinsicContentSize();
}

void UISegmentedControl::insertSegmentWithTitle(const std::string& title, std::size_t index, bool) {
  insertItem(title, index);
}

void UISegmentedControl::insertSegmentWithImage(const std::shared_ptr<UIImage>& image,
                                                std::size_t index, bool) {
  insertItem(image, index);
}

void UISegmentedControl::removeSegmentAtIndex(std::size_t index, bool) {
  if (index >= segments_.size()) return;
  if (segments_[index].label) segments_[index].label->removeFromSuperview();
  segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(index));
  long removed = static_cast<long>(index);
  // Removing the selected segment clears the selection; removing an earlier one shifts it down, so
  // 2 becomes 1 when segment 0 goes.
  if (selected_ == removed)
    selected_ = UISegmentedControlNoSegment;
  else if (selected_ > removed)
    --selected_;
  invalidateIntrinsicContentSize();
}

double UISegmentedControl::segmentWidth() const {
  if (segments_.empty()) return 0;
  return bounds().size.width / static_cast<double>(segments_.size());
}

long UISegmentedControl::segmentIndexAtPoint(CGPoint point) const {
  if (segments_.empty() || !pointInside(point, nullptr)) return UISegmentedControlNoSegment;
  double width = segmentWidth();
  if (width <= 0) return UISegmentedControlNoSegment;
  // Measured from the bounds origin, which need not be zero. With segments 100 wide, an offset of
  // 150 truncates to index 1.
  auto index = static_cast<long>((point.x - bounds().origin.x) / width);
  // Rounding in the division could yield an index equal to the count at the right edge; the clamp
  // keeps it on the last segment.
  return std::clamp(index, 0L, static_cast<long>(segments_.size()) - 1);
}

CGSize UISegmentedControl::intrinsicContentSize() const {
  double widest = 0;
  // One widest item sets the width of all segments, since they are equal. A null image adds
  // nothing, and a control without segments is 0 wide but still 32 high.
  for (const auto& s : segments_) {
    if (s.label) widest = std::max(widest, s.label->measureText(0, 1).width);
    if (const auto* image = std::get_if<std::shared_ptr<UIImage>>(&s.item); image && *image)
      widest = std::max(widest, (*image)->size().width);
  }
  return {static_cast<double>(segments_.size()) * (widest + kSegmentMargin), kHeight};
}

CGSize UISegmentedControl::sizeThatFits(CGSize) const { return intrinsicContentSize(); }

void UISegmentedControl::layoutSubviews() {
  UIControl::layoutSubviews();
  double width = segmentWidth();
  CGRect b = bounds();
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    if (!segments_[i].label) continue;
    // The 8 points are a gap of 4 on either side of the title, floored at zero for very narrow
    // segments. With segments 100 wide, the label of segment 1 starts at 104 and is 92 wide.
    CGSize text = segments_[i].label->measureText(std::max(0.0, width - 8), 1);
    double x = b.origin.x + width * static_cast<double>(i);
    segments_[i].label->setFrame({x + 4, b.origin.y + (b.size.height - text.height) / 2,
                                  std::max(0.0, width - 8), text.height});
  }
}

// Paints from back to front: track, highlight, then images, so the highlight never covers an
// image.
void UISegmentedControl::drawRect(const CGRect&) {
  CGContext* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  cairo_t* cr = context->cairo();
  CGRect b = bounds();
  LayerRenderer::addRoundedRectPath(cr, b, 8);
  setCairoSourceColor(cr,
                      UIColor::colorWithRed(118 / 255.0, 118 / 255.0, 128 / 255.0, 0.12).CGColor());
  cairo_fill(cr);
  double width = segmentWidth();
  if (selected_ != UISegmentedControlNoSegment && width > 0) {
    // Inset by 2 points on each side so the track shows around the highlight: segment 1 of width
    // 100 gives x 102 and width 96.
    CGRect segment{b.origin.x + width * static_cast<double>(selected_) + 2, b.origin.y + 2,
                   width - 4, b.size.height - 4};
    LayerRenderer::addRoundedRectPath(cr, segment, 7);
    setCairoSourceColor(cr, selectedTint_.CGColor());
    cairo_fill(cr);
  }
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    const auto* image = std::get_if<std::shared_ptr<UIImage>>(&segments_[i].item);
    if (!image || !*image) continue;
    CGSize size = (*image)->size();
    double x = b.origin.x + width * static_cast<double>(i) + (width - size.width) / 2;
    double y = b.origin.y + (b.size.height - size.height) / 2;
    // Saved and restored for each image, so that one image's shift and scale do not carry over to
    // the next.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // The surface is in pixels while the layout is in points: at scale 2, 80 pixels cover 40
    // points. The source is set after this because cairo fixes its placement by the transform in
    // force at that moment.
    cairo_scale(cr, 1 / (*image)->scale(), 1 / (*image)->scale());
    cairo_set_source_surface(cr, (*image)->cairoSurface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  }
}

void UISegmentedControl::touchUpInsideCompleted(const std::shared_ptr<UITouch>& touch,
                                                const std::shared_ptr<UIEvent>&) {
  long index = segmentIndexAtPoint(touch->locationInView(this));
  if (index == UISegmentedControlNoSegment || index == selected_) return;
  // The index is stored before the actions are sent, so a handler that reads it gets the new
  // selection. The setter itself sends nothing.
  setSelectedSegmentIndex(index);
  sendActionsForControlEvents(UIControlEventValueChanged);
}

}  // namespace platform
