#pragma once

#include <optional>
#include <string>

#include "platform/quartz/TextLayout.hpp"
#include "platform/swiftui/Color.hpp"
#include "platform/swiftui/LayoutEnums.hpp"
#include "platform/swiftui/ViewBase.hpp"

namespace platform::swiftui {

// A key into the main bundle's default strings table ("Localizable"), as a text literal is.
struct LocalizedStringKey {
  LocalizedStringKey(const char* key) : key(key ? key : "") {}  // NOLINT: implicit, as literals
  explicit LocalizedStringKey(std::string key) : key(std::move(key)) {}
  std::string key;
};

// A text: a localised key (a literal: Text("Reviews")) or a plain string shown as it is
// (Text(std::string) / Text::verbatim). It takes its font, colour, bold, alignment and line limit
// from the environment; the node it evaluates to holds the text to show and that style, resolved.
class Text final : public ViewBase<Text> {
 public:
  // Text(_: LocalizedStringKey): looked up in the main bundle's default table when evaluated; the
  // key itself is shown when the table has no entry.
  Text(LocalizedStringKey key);                             // NOLINT: implicit, as literals
  Text(const char* key) : Text(LocalizedStringKey(key)) {}  // NOLINT
  // Text(_: String) and Text(verbatim:): shown unchanged, never looked up.
  explicit Text(std::string verbatim);
  static Text verbatim(std::string content) { return Text(std::move(content)); }

  // The key or plain string given.
  const std::string& source() const { return source_; }
  bool isLocalized() const { return localized_; }

  // --- resolved by evaluation ----------------------------------------------------------------
  // The text shown.
  const std::string& content() const { return content_; }
  const TextFont& textFont() const { return font_; }
  const Color& foreground() const { return color_; }
  TextAlignment alignment() const { return alignment_; }
  std::optional<int> maximumLines() const { return lineLimit_; }
  LayoutDirection layoutDirection() const { return direction_; }

  ViewNode makeNode(const EnvironmentValues& environment) const override;
  std::string typeName() const override { return "Text"; }

 private:
  std::string source_;
  bool localized_;
  std::string content_;
  TextFont font_;
  Color color_ = Color::primary();
  TextAlignment alignment_ = TextAlignment::leading;
  std::optional<int> lineLimit_;
  LayoutDirection direction_ = LayoutDirection::leftToRight;
};

}  // namespace platform::swiftui
