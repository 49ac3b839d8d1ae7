#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/uikit/layout/Constraint.hpp"
#include "platform/uikit/layout/Objective.hpp"
#include "platform/uikit/layout/Row.hpp"
#include "platform/uikit/layout/RowTable.hpp"
#include "platform/uikit/layout/SolverError.hpp"
#include "platform/uikit/layout/Symbol.hpp"
#include "platform/uikit/layout/Variable.hpp"

namespace platform::layout {

// An incremental solver for systems of linear equalities and inequalities with strengths (the
// Cassowary algorithm). Required constraints always hold; among the solutions of those, the
// solver minimises the strength-weighted sum of the other constraints' errors.
//
// Each addition or removal re-optimises from the current solution with the primal simplex method;
// edit variables take new suggested values through the dual simplex method, which keeps the basis
// and only repairs the rows the change made infeasible, so dragging a value is cheap.
//
// Failures throw SolverError and leave the system as it was. Not thread-safe.
class SimplexSolver {
 public:
  SimplexSolver() = default;
  SimplexSolver(const SimplexSolver&) = delete;
  SimplexSolver& operator=(const SimplexSolver&) = delete;

  // Throws DuplicateConstraint, or UnsatisfiableConstraint for a required constraint that
  // contradicts the required constraints already present.
  void addConstraint(const Constraint& constraint);
  // Throws UnknownConstraint.
  void removeConstraint(const Constraint& constraint);
  bool hasConstraint(const Constraint& constraint) const;

  // Makes the variable known ahead of the constraints that use it. Where a constraint leaves a
  // choice of which variable it determines, variables declared (or first used) earlier are chosen;
  // the others stay where they are.
  void declareVariable(const Variable& variable) { symbolFor(variable); }

  // Makes `variable` editable with a strength below required (throws RequiredEditVariable,
  // DuplicateEditVariable). Its suggested value starts at 0.
  void addEditVariable(const Variable& variable, double strength);
  void removeEditVariable(const Variable& variable);
  bool hasEditVariable(const Variable& variable) const;
  // Asks for `value` (throws UnknownEditVariable); re-solves incrementally.
  void suggestValue(const Variable& variable, double value);

  // Writes the current solution into every variable the solver knows.
  void updateVariables();
  // Forgets every constraint and variable.
  void reset();

  std::size_t rowCount() const { return rows_.size(); }

 private:
  struct Tag {
    Symbol marker;
    Symbol other;
  };
  struct Edit {
    Tag tag;
    Constraint constraint;
    double constant;
  };

  Symbol makeSymbol(Symbol::Kind kind) { return Symbol{++lastId_, kind}; }
  Symbol symbolFor(const Variable& variable);
  std::unique_ptr<Row> createRow(const Constraint& constraint, Tag& tag);
  static Symbol chooseSubject(const Row& row, const Tag& tag);
  static bool allDummies(const Row& row);
  bool addWithArtificialVariable(const Row& row);
  void rebuild();
  void substitute(const Symbol& symbol, const Row& row);
  void optimize(const Objective& objective);
  void dualOptimize();
  Symbol dualEnteringSymbol(const Row& row) const;
  Symbol leavingRow(const Symbol& entering) const;
  Symbol markerLeavingRow(const Symbol& marker) const;
  void removeMarkerEffects(const Symbol& marker, double strength);
  void pivot(const Symbol& leaving, const Symbol& entering);

  std::unordered_map<Constraint, Tag, Constraint::Hash> constraints_;
  std::vector<Constraint> order_;  // constraints in the order they were added, for rebuild()
  std::unordered_map<Variable, Symbol, Variable::Hash> variables_;
  std::unordered_map<Variable, Edit, Variable::Hash> edits_;
  RowTable rows_;
  std::vector<Symbol> infeasibleRows_;
  Objective objective_;
  std::unique_ptr<Objective> artificial_;
  std::uint64_t lastId_ = 0;
};

}  // namespace platform::layout
