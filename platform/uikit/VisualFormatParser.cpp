/*
 * Turns a visual format string into layout constraints in one left-to-right pass, with `position_`
 * as the shared cursor. The orientation is read first because the attributes of every later
 * constraint depend on it. Size constraints are added while a view is read, a gap once both of its
 * sides are known, and alignments last, when the whole list of views exists. Faults throw, so a
 * caller never receives a partial result. A parser object serves one parse, as neither the cursor
 * nor the results are reset.
 */
#include "platform/uikit/VisualFormatParser.hpp"

#include <charconv>

#include "platform/foundation/CharacterClasses.hpp"
#include "platform/uikit/UIView.hpp"

namespace platform {

namespace {

constexpr double standardSiblingSpacing = 8;
constexpr double standardSuperviewSpacing = 20;
constexpr const char* noSuperview =
    "'|' stands for the superview, but the view next to it has none";

bool isNameStart(char c) { return ascii::isAlpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isNameChar(char c) { return ascii::isAlphaNumeric(static_cast<unsigned char>(c)) || c == '_'; }

struct AlignmentOption {
  NSLayoutFormatOptions option;
  NSLayoutAttribute attribute;
  bool horizontalEdge;  // an attribute along the horizontal axis (left, right, centre X, ...)
};

// addAlignment walks these rows and clears each bit it handles, so a bit that is still set
// afterwards has no row here.
constexpr AlignmentOption alignmentOptions[] = {
    {NSLayoutFormatAlignAllLeft, NSLayoutAttribute::Left, true},
    {NSLayoutFormatAlignAllRight, NSLayoutAttribute::Right, true},
    {NSLayoutFormatAlignAllLeading, NSLayoutAttribute::Leading, true},
    {NSLayoutFormatAlignAllTrailing, NSLayoutAttribute::Trailing, true},
    {NSLayoutFormatAlignAllCenterX, NSLayoutAttribute::CenterX, true},
    {NSLayoutFormatAlignAllTop, NSLayoutAttribute::Top, false},
    {NSLayoutFormatAlignAllBottom, NSLayoutAttribute::Bottom, false},
    {NSLayoutFormatAlignAllCenterY, NSLayoutAttribute::CenterY, false},
};

}  // namespace

// The format and both maps are held by reference and must outlive the parser; the options are
// copied.
VisualFormatParser::VisualFormatParser(const std::string& format, NSLayoutFormatOptions options,
                                       const std::map<std::string, double>& metrics,
                                       const std::map<std::string, std::shared_ptr<UIView>>& views)
    : format_(format), options_(options), metrics_(metrics), views_(views) {}

// --- grammar -------------------------------------------------------------------------------------

std::vector<std::shared_ptr<NSLayoutConstraint>> VisualFormatParser::parse() {
  parseOrientation();
  skipBlanks();
  // Saved because a missing superview is noticed only after the first view has been parsed;
  // skipping the blanks beforehand makes this the offset of the bar itself.
  std::size_t leadingBar = position_;
  bool fromSuperview = accept('|');
  Connection leading;
  if (fromSuperview) leading = parseConnection();
  // A connection is read only after a leading bar, so a format that opens with '-' fails here.
  if (!peek('[')) fail(fromSuperview ? "Expected a view after the connection" : "Expected a view");

  std::vector<std::shared_ptr<UIView>> order;
  std::shared_ptr<UIView> previous = parseView();
  order.push_back(previous);
  if (fromSuperview) {
    auto superview = previous->superview();
    if (!superview) fail(noSuperview, leadingBar);
    addGap(superview, previous, leading, Gap::FromSuperview);
  }

  while (!atEnd()) {
    Connection connection = parseConnection();
    std::size_t here = position_;
    if (accept('|')) {
      auto superview = previous->superview();
      if (!superview) fail(noSuperview, here);
      addGap(previous, superview, connection, Gap::ToSuperview);
      if (!atEnd()) fail("Expected the end of the format after the closing '|'");
      break;
    }
    // Catches a connection that leads nowhere, as in "[a]-8-". Views with no dash between them, as
    // in "[a][b]", are accepted and get a gap of 0.
    if (!peek('[')) fail("Expected a view or '|'");
    auto next = parseView();
    addGap(previous, next, connection, Gap::Siblings);
    order.push_back(next);
    previous = next;
  }
  // With a single view this adds no constraints, but it still rejects options that do not suit the
  // axis.
  addAlignment(order);
  // A member is not moved implicitly on return, so without std::move the vector would be copied.
  return std::move(result_);
}

void VisualFormatParser::parseOrientation() {
  skipBlanks();
  // The ':' in second place marks an orientation: "[a]" passes through and stays horizontal, while
  // "X:[a]" fails. The bounds check also covers an empty format.
  if (position_ + 1 < format_.size() && format_[position_ + 1] == ':') {
    char axis = format_[position_];
    if (axis != 'H' && axis != 'V') fail("Expected the orientation 'H:' or 'V:'");
    vertical_ = axis == 'V';
    position_ += 2;
  }
}

std::shared_ptr<UIView> VisualFormatParser::parseView() {
  expect('[', "Expected '['");
  std::size_t namePosition = position_;
  std::string name = parseName();
  if (name.empty()) fail("Expected a view name");
  auto found = views_.find(name);
  // A key that maps to a null view counts as missing.
  if (found == views_.end() || !found->second) {
    fail("'" + name + "' is not a key in the views dictionary", namePosition);
  }
  std::shared_ptr<UIView> view = found->second;
  if (peek('(')) addSizePredicates(view, parsePredicateList());
  expect(']', "Expected ']' after the view");
  return view;
}

// What follows the first dash decides the form: a view or bar at once means the standard spacing,
// as in "[a]-[b]", and anything else must be a spacing with its own closing dash, as in
// "[a]-8-[b]".
VisualFormatParser::Connection VisualFormatParser::parseConnection() {
  Connection connection;
  if (!accept('-')) return connection;  // flush
  if (peek('[') || peek('|')) {
    connection.standard = true;
    return connection;
  }
  if (peek('(')) {
    connection.predicates = parsePredicateList();
  } else {
    Predicate predicate;
    predicate.position = position_;
    // A bare spacing takes no sign, relation or priority. A negative number needs parentheses, as
    // in "[a]-(-8)-[b]", though a metric may hold a negative value.
    predicate.constant = parseNumberOrMetric("Expected a spacing: a number, a metric or '('");
    connection.predicates.push_back(predicate);
  }
  expect('-', "Expected '-' after the spacing");
  return connection;
}

std::vector<VisualFormatParser::Predicate> VisualFormatParser::parsePredicateList() {
  expect('(', "Expected '('");
  // The first predicate is mandatory, so "()" fails inside parsePredicate.
  std::vector<Predicate> predicates{parsePredicate()};
  while (accept(',')) predicates.push_back(parsePredicate());
  expect(')', "Expected ',' or ')' after a predicate");
  return predicates;
}

VisualFormatParser::Predicate VisualFormatParser::parsePredicate() {
  skipBlanks();
  Predicate predicate;
  predicate.position = position_;
  // compare stops at the end of the string, so an operator cut short there does not match. It
  // would throw only for a position beyond the end, which the cursor never reaches.
  auto startsWith = [this](const char* op) { return format_.compare(position_, 2, op) == 0; };
  if (startsWith("==")) {
    position_ += 2;
  } else if (startsWith(">=")) {
    predicate.relation = NSLayoutRelation::GreaterThanOrEqual;
    position_ += 2;
  } else if (startsWith("<=")) {
    predicate.relation = NSLayoutRelation::LessThanOrEqual;
    position_ += 2;
  }
  skipBlanks();
  std::size_t objectPosition = position_;
  // A number is tried first; names cannot start with a digit, sign or dot, so the two never
  // compete.
  if (auto number = parseNumber(true)) {
    predicate.constant = *number;
  } else {
    std::string name = parseName();
    if (name.empty()) fail("Expected a number, a metric or a view name");
    // A name found in both maps means the view. A null view falls through to the metrics.
    if (auto view = views_.find(name); view != views_.end() && view->second) {
      predicate.view = view->second;
    } else if (auto metric = metrics_.find(name); metric != metrics_.end()) {
      predicate.constant = metric->second;
    } else {
      fail("'" + name + "' is neither a key in the views nor in the metrics dictionary",
           objectPosition);
    }
  }
  if (accept('@')) {
    std::size_t priorityPosition = position_;
    double priority = parseNumberOrMetric("Expected a priority: a number or a metric");
    // Written as a negated range so that a NaN from the metrics fails too, since every comparison
    // with NaN is false.
    if (!(priority > 0 && priority <= UILayoutPriorityRequired)) {
      fail("A priority must be greater than 0 and at most 1000", priorityPosition);
    }
    predicate.priority = static_cast<UILayoutPriority>(priority);
  }
  return predicate;
}

double VisualFormatParser::parseNumberOrMetric(const char* what) {
  skipBlanks();
  if (auto number = parseNumber(false)) return *number;
  std::size_t namePosition = position_;
  std::string name = parseName();
  if (name.empty()) fail(what);
  auto metric = metrics_.find(name);
  if (metric == metrics_.end())
    fail("'" + name + "' is not a key in the metrics dictionary", namePosition);
  return metric->second;
}

// Returns nothing when no number starts here, leaving the cursor in place apart from blanks so
// that the caller can try a name. Once a digit or dot is seen the text has to be a number, so a
// lone "." throws.
std::optional<double> VisualFormatParser::parseNumber(bool allowSign) {
  skipBlanks();
  std::size_t start = position_;
  // from_chars does not accept a leading '+', so either sign is stepped over here and applied
  // after the conversion.
  if (allowSign && start < format_.size() && (format_[start] == '-' || format_[start] == '+')) {
    ++start;
  }
  if (start >= format_.size() ||
      !(ascii::isDigit(static_cast<unsigned char>(format_[start])) || format_[start] == '.')) {
    return std::nullopt;
  }
  double value = 0;
  const char* begin = format_.data() + start;
  // The conversion stops at the first character that cannot continue the number: for "8-[b]" it
  // yields 8 and `end` points at the dash, where the cursor goes next.
  auto [end, error] = std::from_chars(begin, format_.data() + format_.size(), value);
  if (error != std::errc()) fail("Expected a number", start);
  // `start` differs from the cursor only when a sign was stepped over, so "-8" is read as 8 and
  // then negated.
  if (start != position_ && format_[position_] == '-') value = -value;
  position_ = static_cast<std::size_t>(end - format_.data());
  return value;
}

// An empty result means that no name starts here; callers turn it into an error that fits their
// context.
std::string VisualFormatParser::parseName() {
  skipBlanks();
  std::size_t start = position_;
  if (start >= format_.size() || !isNameStart(format_[start])) return {};
  while (position_ < format_.size() && isNameChar(format_[position_])) ++position_;
  return format_.substr(start, position_ - start);
}

// --- constraints ---------------------------------------------------------------------------------

void VisualFormatParser::add(const std::shared_ptr<UIView>& first, NSLayoutAttribute firstAttribute,
                             NSLayoutRelation relation, const std::shared_ptr<UIView>& second,
                             NSLayoutAttribute secondAttribute, double constant,
                             UILayoutPriority priority) {
  auto c = NSLayoutConstraint::make(first, firstAttribute, relation, second, secondAttribute, 1,
                                    constant);
  c->setPriority(priority);
  result_.push_back(std::move(c));
}

// The gap from the end of `before` to the start of `after` along the format's flow; a superview
// bounds the gap from inside, with its own start (or end) edge.
void VisualFormatParser::addGap(const std::shared_ptr<UIView>& before,
                                const std::shared_ptr<UIView>& after, const Connection& connection,
                                Gap gap) {
  NSLayoutFormatOptions direction = options_ & NSLayoutFormatDirectionMask;
  bool rightToLeft = !vertical_ && direction == NSLayoutFormatDirectionRightToLeft;
  NSLayoutAttribute start, end;
  // Direction options have no effect on a vertical format, which always runs from top to bottom.
  if (vertical_) {
    start = NSLayoutAttribute::Top, end = NSLayoutAttribute::Bottom;
  } else if (direction == NSLayoutFormatDirectionLeftToRight) {
    start = NSLayoutAttribute::Left, end = NSLayoutAttribute::Right;
  } else if (rightToLeft) {
    start = NSLayoutAttribute::Right, end = NSLayoutAttribute::Left;
  } else {
    start = NSLayoutAttribute::Leading, end = NSLayoutAttribute::Trailing;
  }
  // Siblings meet end to start, while a superview and its neighbour share the same edge: by
  // default "|[a]" ties leading to leading and "[a]|" ties trailing to trailing.
  NSLayoutAttribute beforeEdge = gap == Gap::FromSuperview ? start : end;
  NSLayoutAttribute afterEdge = gap == Gap::ToSuperview ? end : start;
  bool toSuperview = gap != Gap::Siblings;

  std::vector<Predicate> predicates = connection.predicates;
  // Flush and standard gaps become one required equality, with 0, 8 or 20 as its constant, so that
  // the loop below serves every form of connection.
  if (predicates.empty()) {
    Predicate spacing;
    if (connection.standard) {
      spacing.constant = toSuperview ? standardSuperviewSpacing : standardSiblingSpacing;
    }
    predicates.push_back(spacing);
  }
  for (const auto& p : predicates) {
    // parsePredicate also serves view sizes and therefore accepts view names, so they have to be
    // rejected here.
    if (p.view) fail("A spacing cannot refer to a view", p.position);
    // The coordinate grows along the flow, except in a right-to-left horizontal format.
    if (rightToLeft) {
      // Swapping the sides keeps the constant and the relation as written: "[a]-8-[b]" gives
      // a.left = b.right + 8 here, and b.left = a.right + 8 in a left-to-right format.
      add(before, beforeEdge, p.relation, after, afterEdge, p.constant, p.priority);
    } else {
      add(after, afterEdge, p.relation, before, beforeEdge, p.constant, p.priority);
    }
  }
}

void VisualFormatParser::addSizePredicates(const std::shared_ptr<UIView>& view,
                                           const std::vector<Predicate>& predicates) {
  NSLayoutAttribute size = vertical_ ? NSLayoutAttribute::Height : NSLayoutAttribute::Width;
  for (const auto& p : predicates) {
    // A view is matched on the format's own axis, so "V:[a(==b)]" equates heights. A number has no
    // second item: "[a(>=50)]" means a width of at least 50.
    if (p.view) {
      add(view, size, p.relation, p.view, size, 0, p.priority);
    } else {
      add(view, size, p.relation, nullptr, NSLayoutAttribute::NotAnAttribute, p.constant,
          p.priority);
    }
  }
}

void VisualFormatParser::addAlignment(const std::vector<std::shared_ptr<UIView>>& views) {
  NSLayoutFormatOptions alignment = options_ & NSLayoutFormatAlignmentMask;
  for (const auto& option : alignmentOptions) {
    if (!(alignment & option.option)) continue;
    alignment &= ~option.option;
    // Views can only be aligned across the direction they flow in: a row may share its tops, but
    // sharing left edges would contradict the gaps between its views.
    if (option.horizontalEdge != vertical_) {
      fail(vertical_ ? "A vertical format aligns its views on horizontal attributes only"
                     : "A horizontal format aligns its views on vertical attributes only",
           0);
    }
    // Each view is tied to the one before it, so three views give two equalities. Superviews are
    // not in the list and take no part.
    for (std::size_t i = 1; i < views.size(); ++i) {
      add(views[i], option.attribute, NSLayoutRelation::Equal, views[i - 1], option.attribute, 0,
          UILayoutPriorityRequired);
    }
  }
  if (alignment) fail("The options hold an alignment this platform does not support", 0);
}

// --- scanning ------------------------------------------------------------------------------------

void VisualFormatParser::skipBlanks() {
  while (position_ < format_.size() &&
         ascii::isSpace(static_cast<unsigned char>(format_[position_])))
    ++position_;
}

bool VisualFormatParser::atEnd() {
  skipBlanks();
  return position_ >= format_.size();
}

// Even a failed peek moves the cursor past blanks, but it never consumes the character it looks
// for.
bool VisualFormatParser::peek(char c) {
  skipBlanks();
  return position_ < format_.size() && format_[position_] == c;
}

bool VisualFormatParser::accept(char c) {
  if (!peek(c)) return false;
  ++position_;
  return true;
}

void VisualFormatParser::expect(char c, const char* what) {
  if (!accept(c)) fail(what);
}

void VisualFormatParser::fail(const std::string& message, std::size_t position) const {
  // The clamp keeps the caret at most one place past the last character, where a format that ends
  // too early is reported.
  std::size_t caret = std::min(position, format_.size());
  throw NSLayoutFormatError("Unable to parse constraint format: " + message + " (at offset " +
                                std::to_string(caret) + ")\n" + format_ + "\n" +
                                std::string(caret, ' ') + "^",
                            caret);
}

}  // namespace platform
