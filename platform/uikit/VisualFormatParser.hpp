#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/NSLayoutConstraint.hpp"

namespace platform {

class UIView;

// Reads one visual format string into constraints (NSLayoutConstraint::constraintsWithVisualFormat
// describes the language). A recursive-descent parser over the grammar
//   format      := (("H" | "V") ":")? ("|" connection)? view (connection view)* (connection "|")?
//   view        := "[" name ("(" predicate ("," predicate)* ")")? "]"
//   connection  := "" | "-" | "-" (number | metric) "-" | "-(" predicate ("," predicate)* ")-"
//   predicate   := ("==" | ">=" | "<=")? (number | metric | viewName) ("@" (number | metric))?
// Blanks between tokens are ignored. Faults throw NSLayoutFormatError.
class VisualFormatParser {
 public:
  VisualFormatParser(const std::string& format, NSLayoutFormatOptions options,
                     const std::map<std::string, double>& metrics,
                     const std::map<std::string, std::shared_ptr<UIView>>& views);

  std::vector<std::shared_ptr<NSLayoutConstraint>> parse();

 private:
  struct Predicate {
    NSLayoutRelation relation = NSLayoutRelation::Equal;
    double constant = 0;
    std::shared_ptr<UIView> view;  // set: relates to that view's size
    UILayoutPriority priority = UILayoutPriorityRequired;
    std::size_t position = 0;
  };
  // A gap between two neighbours: none (flush), the standard spacing, or predicates.
  struct Connection {
    bool standard = false;
    std::vector<Predicate> predicates;  // empty and not standard: flush
  };

  void parseOrientation();
  std::shared_ptr<UIView> parseView();
  Connection parseConnection();
  std::vector<Predicate> parsePredicateList();
  Predicate parsePredicate();
  double parseNumberOrMetric(const char* what);
  std::optional<double> parseNumber(bool allowSign);
  std::string parseName();

  // Constraint building.
  enum class Gap { Siblings, FromSuperview, ToSuperview };
  void addGap(const std::shared_ptr<UIView>& before, const std::shared_ptr<UIView>& after,
              const Connection& connection, Gap gap);
  void addSizePredicates(const std::shared_ptr<UIView>& view,
                         const std::vector<Predicate>& predicates);
  void addAlignment(const std::vector<std::shared_ptr<UIView>>& views);
  void add(const std::shared_ptr<UIView>& first, NSLayoutAttribute firstAttribute,
           NSLayoutRelation relation, const std::shared_ptr<UIView>& second,
           NSLayoutAttribute secondAttribute, double constant, UILayoutPriority priority);

  void skipBlanks();
  bool atEnd();
  bool peek(char c);
  bool accept(char c);
  void expect(char c, const char* what);
  [[noreturn]] void fail(const std::string& message) const { fail(message, position_); }
  [[noreturn]] void fail(const std::string& message, std::size_t position) const;

  const std::string& format_;
  NSLayoutFormatOptions options_;
  const std::map<std::string, double>& metrics_;
  const std::map<std::string, std::shared_ptr<UIView>>& views_;
  std::size_t position_ = 0;
  bool vertical_ = false;
  std::vector<std::shared_ptr<NSLayoutConstraint>> result_;
};

}  // namespace platform
