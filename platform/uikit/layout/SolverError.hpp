#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/uikit/layout/Constraint.hpp"

namespace platform::layout {

// A request the solver refuses; the solver's state is unchanged by the refused request.
class SolverError : public std::logic_error {
 public:
  enum class Kind {
    UnsatisfiableConstraint,  // a required constraint contradicts the required ones present
    DuplicateConstraint,
    UnknownConstraint,
    DuplicateEditVariable,
    UnknownEditVariable,
    RequiredEditVariable,  // edit variables take a strength below required
    NonFiniteConstraint,   // a coefficient, constant or strength that is not a finite number
    Internal,              // a broken tableau: a fault of the solver itself
  };

  SolverError(Kind kind, const std::string& message) : std::logic_error(message), kind_(kind) {}
  // The same about `constraint`; for an unsatisfiable one, `conflicts` are the required
  // constraints present that it contradicts.
  SolverError(Kind kind, const std::string& message, const Constraint& constraint,
              std::vector<Constraint> conflicts = {})
      : std::logic_error(message),
        kind_(kind),
        constraint_(constraint),
        conflicts_(std::move(conflicts)) {}

  Kind kind() const { return kind_; }
  // The constraint refused (none for errors about edit variables).
  const std::optional<Constraint>& constraint() const { return constraint_; }
  const std::vector<Constraint>& conflicts() const { return conflicts_; }

 private:
  Kind kind_;
  std::optional<Constraint> constraint_;
  std::vector<Constraint> conflicts_;
};

}  // namespace platform::layout
