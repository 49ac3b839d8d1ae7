/*
 * Builds table cells and raises their fitting height to a floor; the factories fill in a zero
 * frame, the default style or no reuse identifier where the caller gives none.
 */
#include "Corvane/controls/BaseTableViewCell.hpp"

namespace corvane {

using platform::CGSize;

std::shared_ptr<BaseTableViewCell> BaseTableViewCell::makeWithStyle(
    platform::UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier) {
  return create<BaseTableViewCell>(platform::CGRectZero, style, reuseIdentifier);
}

std::shared_ptr<BaseTableViewCell> BaseTableViewCell::make(const platform::CGRect& frame) {
  return create<BaseTableViewCell>(frame, platform::UITableViewCellStyle::Default, std::nullopt);
}

std::shared_ptr<BaseTableViewCell> BaseTableViewCell::makeWithCoder(platform::NSCoder&) {
  return create<BaseTableViewCell>(platform::CGRectZero, platform::UITableViewCellStyle::Default,
                                   std::nullopt);
}

CGSize BaseTableViewCell::systemLayoutSizeFittingSize(
    CGSize targetSize, platform::UILayoutPriority horizontalFittingPriority,
    platform::UILayoutPriority verticalFittingPriority) {
  CGSize base = platform::UITableViewCell::systemLayoutSizeFittingSize(
      targetSize, horizontalFittingPriority, verticalFittingPriority);
  // With a minimum of 60, a base height of 44 becomes 60 while 75 stays 75. The floor ignores the
  // vertical priority, so the result can exceed targetSize.height.
  return {base.width, base.height < minimumHeight_ ? minimumHeight_ : base.height};
}

}  // namespace corvane
