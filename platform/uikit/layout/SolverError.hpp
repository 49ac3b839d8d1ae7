#pragma once

#include <stdexcept>
#include <string>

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
    Internal,              // a broken tableau: a fault of the solver itself
  };

  SolverError(Kind kind, const std::string& message) : std::logic_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

}  // namespace platform::layout
