#pragma once

#include <memory>

#include "platform/foundation/NSCoder.hpp"
#include "platform/uikit/UIGeometry.hpp"
#include "platform/uikit/UILabel.hpp"

namespace corvane {

// A label that draws its text inside `textInsets` and reports a natural size that includes them.
// Setting its bounds also sets preferredMaxLayoutWidth to the bounds' width less the horizontal
// insets, so that multi-line text wraps at the inset width under Auto Layout. `textInsets` is a
// plain value: changing it neither redraws nor invalidates the size by itself.
class UIInsetLabel : public platform::UILabel {
 public:
  static std::shared_ptr<UIInsetLabel> make(const platform::CGRect& frame = platform::CGRectZero);
  static std::shared_ptr<UIInsetLabel> makeWithCoder(platform::NSCoder& coder);

  explicit UIInsetLabel(const platform::CGRect& frame = platform::CGRectZero)
      : platform::UILabel(frame) {}

  const platform::UIEdgeInsets& textInsets() const { return textInsets_; }
  void setTextInsets(const platform::UIEdgeInsets& insets) { textInsets_ = insets; }

  // The base draws into `rect` reduced by the insets.
  void drawTextInRect(const platform::CGRect& rect) override;
  // The base size enlarged by the insets.
  platform::CGSize intrinsicContentSize() const override;
  // Stores through the base, then sets preferredMaxLayoutWidth.
  void setBounds(const platform::CGRect& bounds) override;

 private:
  platform::UIEdgeInsets textInsets_;
};

}  // namespace corvane
