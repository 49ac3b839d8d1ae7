#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSCoder.hpp"
#include "platform/uikit/UITableViewCell.hpp"

namespace corvane {

// A table cell that is never sized lower than `minimumHeight` (60 points by default, from every
// initialiser): its fitting height is the base fitting height or the minimum, whichever is
// larger; the width is the base width unchanged.
class BaseTableViewCell : public platform::UITableViewCell {
 public:
  static constexpr double kDefaultMinimumHeight = 60;

  static std::shared_ptr<BaseTableViewCell> makeWithStyle(
      platform::UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier);
  static std::shared_ptr<BaseTableViewCell> make(
      const platform::CGRect& frame = platform::CGRectZero);
  static std::shared_ptr<BaseTableViewCell> makeWithCoder(platform::NSCoder& coder);
  // The same as makeWithStyle.
  static std::shared_ptr<BaseTableViewCell> make(
      platform::UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier) {
    return makeWithStyle(style, reuseIdentifier);
  }

  BaseTableViewCell(const platform::CGRect& frame, platform::UITableViewCellStyle style,
                    std::optional<std::string> reuseIdentifier)
      : platform::UITableViewCell(frame, style, std::move(reuseIdentifier)) {}

  double minimumHeight() const { return minimumHeight_; }
  void setMinimumHeight(double height) { minimumHeight_ = height; }

  platform::CGSize systemLayoutSizeFittingSize(
      platform::CGSize targetSize, platform::UILayoutPriority horizontalFittingPriority,
      platform::UILayoutPriority verticalFittingPriority) override;
  using platform::UITableViewCell::systemLayoutSizeFittingSize;

 private:
  double minimumHeight_ = kDefaultMinimumHeight;
};

}  // namespace corvane
