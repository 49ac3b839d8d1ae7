#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIView.hpp"

namespace platform {

// Layouts of the standard cell (raw values as the platform's).
enum class UITableViewCellStyle : long { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class UITableViewCellSelectionStyle : long { None = 0, Blue = 1, Gray = 2, Default = 3 };

// One row of a table: a content view filling the cell, holding the standard text label, the
// detail label of the styles that have one and an image view, over an optional background view;
// while selected or highlighted the selected background view shows behind the content. In a table
// it draws the separator hairline along its bottom edge, 16 points in from the left.
//
// A cell is 320 by 44 points until its table sizes it. Its fitting size
// (systemLayoutSizeFittingSize) is that of its content view's constraints; a content view whose
// subviews are not placed by constraints gives the cell's current size (its height, 44 by
// default), the width held to the target when the horizontal priority is required. Main thread
// only.
class UITableViewCell : public UIView {
 public:
  static constexpr double kDefaultHeight = 44;
  static constexpr double kDefaultWidth = 320;

  // The platform's initWithStyle:reuseIdentifier:.
  static std::shared_ptr<UITableViewCell> makeWithStyle(
      UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier);
  // The platform's initWithFrame: (default style, no reuse identifier).
  static std::shared_ptr<UITableViewCell> make(const CGRect& frame = CGRectZero);
  // The same as makeWithStyle.
  static std::shared_ptr<UITableViewCell> make(UITableViewCellStyle style,
                                               const std::optional<std::string>& reuseIdentifier) {
    return makeWithStyle(style, reuseIdentifier);
  }

  UITableViewCell(const CGRect& frame, UITableViewCellStyle style,
                  std::optional<std::string> reuseIdentifier);

  UITableViewCellStyle style() const { return style_; }
  const std::optional<std::string>& reuseIdentifier() const { return reuseIdentifier_; }
  const std::shared_ptr<UIView>& contentView() const { return contentView_; }
  const std::shared_ptr<UILabel>& textLabel() const { return textLabel_; }
  // Absent for the default style.
  const std::shared_ptr<UILabel>& detailTextLabel() const { return detailTextLabel_; }
  const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }

  const std::shared_ptr<UIView>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(const std::shared_ptr<UIView>& view);
  const std::shared_ptr<UIView>& selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(const std::shared_ptr<UIView>& view);
  UITableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(UITableViewCellSelectionStyle style) { selectionStyle_ = style; }

  bool isSelected() const { return selected_; }
  void setSelected(bool selected, bool animated = false);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted, bool animated = false);
  // Called before the table hands the cell out again: clears selection and highlight.
  virtual void prepareForReuse();

  CGSize systemLayoutSizeFittingSize(CGSize targetSize, UILayoutPriority horizontalFittingPriority,
                                     UILayoutPriority verticalFittingPriority) override;
  using UIView::systemLayoutSizeFittingSize;
  void layoutSubviews() override;
  // Inside a table: the separator line along the bottom edge.
  void drawRect(const CGRect& rect) override;

 protected:
  void initialize() override;

 private:
  void updateSelectedBackground();
  void placeBackground(const std::shared_ptr<UIView>& view, std::size_t index);

  UITableViewCellStyle style_;
  std::optional<std::string> reuseIdentifier_;
  std::shared_ptr<UIView> contentView_;
  std::shared_ptr<UILabel> textLabel_;
  std::shared_ptr<UILabel> detailTextLabel_;
  std::shared_ptr<UIImageView> imageView_;
  std::shared_ptr<UIView> backgroundView_;
  std::shared_ptr<UIView> selectedBackgroundView_;
  UITableViewCellSelectionStyle selectionStyle_ = UITableViewCellSelectionStyle::Default;
  bool selected_ = false;
  bool highlighted_ = false;
};

}  // namespace platform
