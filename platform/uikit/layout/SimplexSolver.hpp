#pragma once

#include <memory>
#include <string>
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
// Numerics: cancellation is judged relative to the terms that cancel, pivots prefer large
// coefficients among equally good rows, and after each change every required constraint whose
// variables moved is checked against its own scale (1e-9 of its terms); when rounding has pushed
// one off, the rows are refined in place (iterative refinement), and solved afresh only when that
// does not help. Of equations that fix the same values, the one left to rounding is the one that
// rounding puts off least next to its own scale.
//
// Failures throw SolverError and leave the system as it was. Not thread-safe.
class SimplexSolver {
 public:
  SimplexSolver() = default;
  SimplexSolver(const SimplexSolver&) = delete;
  SimplexSolver& operator=(const SimplexSolver&) = delete;

  // Throws DuplicateConstraint, NonFiniteConstraint, or UnsatisfiableConstraint for a required
  // constraint that contradicts the required constraints already present (the error names them).
  void addConstraint(const Constraint& constraint);
  // Throws UnknownConstraint.
  void removeConstraint(const Constraint& constraint);
  bool hasConstraint(const Constraint& constraint) const;
  // Solves as if the constraint's expression had `offset` added to its constant (replacing the
  // offset given before; it starts at 0), re-solving incrementally from the current solution as
  // an edit does. Throws UnknownConstraint, NonFiniteConstraint, or UnsatisfiableConstraint (and
  // keeps the previous offset) when the moved constraint contradicts the required ones.
  void setConstantOffset(const Constraint& constraint, double offset);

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
  // How often rounding pushed a required constraint off and the system was repaired (its rows
  // refined in place, or solved afresh).
  std::size_t repairCount() const { return repairs_; }
  // The system in text: the constraints in the order they came, the objective and the rows.
  std::string dump() const;

 private:
  struct Tag {
    Symbol marker;
    Symbol other;
    double markerSign = 1;    // the marker's coefficient in the constraint's own row
    double offset = 0;        // added to the expression's constant (setConstantOffset)
    std::uint64_t added = 0;  // when it came, for solving afresh in the same order
    std::shared_ptr<const std::vector<std::pair<Symbol, double>>> terms;  // required ones: checks
    mutable std::uint64_t checked = 0;                                    // the last check it had
  };
  struct Edit {
    Constraint constraint;  // variable == suggestion, the suggestion being the constant's offset
  };

  Symbol makeSymbol(Symbol::Kind kind) { return Symbol{++lastId_, kind}; }
  Symbol symbolFor(const Variable& variable);
  std::unique_ptr<Row> createRow(const Constraint& constraint, Tag& tag, double& scale);
  Symbol chooseSubject(const Row& row, const Tag& tag) const;
  bool keepsFeasible(const Row& row, const Symbol& subject, double coefficient) const;
  Symbol redundantSubject(const Row& row, const Tag& tag, double scale) const;
  Symbol leastOffDummy(const Row& row, double& off) const;
  bool takeOverFromDummy(const Symbol& art);
  static bool allDummies(const Row& row);
  bool addWithArtificialVariable(const Row& row, double scale, std::vector<Constraint>& conflicts);
  void insertConstraint(const Constraint& constraint, double offset, std::uint64_t added);
  std::vector<Constraint> conflictsIn(const Row& row) const;
  std::vector<Constraint> conflictsIn(const Objective& objective) const;
  void rebuild();
  void substitute(const Symbol& symbol, const Row& row);
  void touch(const Symbol& basic);
  void optimize(Objective& objective);
  bool dualOptimize();
  void shiftConstant(const Tag& tag, double delta);
  double valueOf(const Symbol& symbol) const;
  double magnitudeOf(const Constraint& constraint, const Tag& tag) const;
  bool holds(const Constraint& constraint, const Tag& tag) const;
  void checkRequired();
  void repair();
  bool allRequiredHold() const;
  double residualOf(const Constraint& constraint, const Tag& tag) const;
  bool refine();
  void forget(const Constraint& constraint, const Tag& tag);
  Symbol dualEnteringSymbol(const Row& row) const;
  Symbol leavingRow(const Symbol& entering, bool lowestOnly) const;
  Symbol markerLeavingRow(const Symbol& marker) const;
  void removeMarkerEffects(const Symbol& marker, double strength);
  void pivot(const Symbol& leaving, const Symbol& entering);

  std::unordered_map<Constraint, Tag, Constraint::Hash> constraints_;
  std::unordered_map<std::uint64_t, Constraint> markers_;  // by marker and other symbol
  std::unordered_map<Variable, Symbol, Variable::Hash> variables_;
  // The required constraints by the external symbols they mention, and the external symbols
  // whose rows changed since the last check.
  std::unordered_map<std::uint64_t, std::vector<std::pair<Constraint, const Tag*>>> requiredUses_;
  std::vector<Symbol> touched_;
  // The variables by symbol, and the symbols whose value may have changed since the last
  // updateVariables (all of them after a fresh solve).
  std::unordered_map<std::uint64_t, Variable> variableOf_;
  std::vector<Symbol> moved_;
  bool allMoved_ = true;
  std::uint64_t checks_ = 0;
  bool rebuilding_ = false;
  std::size_t repairs_ = 0;
  std::uint64_t additions_ = 0;
  std::unordered_map<Variable, Edit, Variable::Hash> edits_;
  RowTable rows_;
  std::vector<Symbol> infeasibleRows_;
  Objective objective_;
  std::unique_ptr<Objective> artificial_;
  std::uint64_t lastId_ = 0;
};

}  // namespace platform::layout
