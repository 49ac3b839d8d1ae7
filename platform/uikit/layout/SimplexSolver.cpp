#include "platform/uikit/layout/SimplexSolver.hpp"

#include <algorithm>
#include <limits>

namespace platform::layout {

namespace {

using Kind = Symbol::Kind;

SolverError internalError(const char* what) {
  return SolverError(SolverError::Kind::Internal, std::string("layout solver: ") + what);
}

}  // namespace

// --- constraints ---------------------------------------------------------------------------------

void SimplexSolver::addConstraint(const Constraint& constraint) {
  if (hasConstraint(constraint)) {
    throw SolverError(SolverError::Kind::DuplicateConstraint, "the constraint is already present");
  }
  Tag tag;
  std::unique_ptr<Row> row = createRow(constraint, tag);
  Symbol subject = chooseSubject(*row, tag);

  // A row of dummies only is a required equation over symbols already fixed by others: it is
  // redundant when its constant is zero, a contradiction otherwise.
  if (!subject.valid() && allDummies(*row)) {
    if (!nearZero(row->constant())) {
      throw SolverError(SolverError::Kind::UnsatisfiableConstraint,
                        "the required constraint contradicts the others");
    }
    subject = tag.marker;
  }

  if (!subject.valid()) {
    if (!addWithArtificialVariable(*row)) {
      // Phase one pivoted the tableau around a row that is now refused: solve again without it.
      rebuild();
      throw SolverError(SolverError::Kind::UnsatisfiableConstraint,
                        "the required constraint cannot be satisfied with the others");
    }
  } else {
    row->solveFor(subject);
    substitute(subject, *row);
    rows_.insert(subject, std::move(row));
  }
  constraints_[constraint] = tag;
  order_.push_back(constraint);
  optimize(objective_);
}

void SimplexSolver::removeConstraint(const Constraint& constraint) {
  auto found = constraints_.find(constraint);
  if (found == constraints_.end()) {
    throw SolverError(SolverError::Kind::UnknownConstraint, "the constraint is not present");
  }
  Tag tag = found->second;
  constraints_.erase(found);
  order_.erase(std::find(order_.begin(), order_.end(), constraint));

  // The constraint's errors no longer count in the objective.
  if (tag.marker.kind == Kind::Error) removeMarkerEffects(tag.marker, constraint.strength());
  if (tag.other.kind == Kind::Error) removeMarkerEffects(tag.other, constraint.strength());

  // Make the marker basic (if it is not), then drop its row: that removes the constraint.
  if (!rows_.take(tag.marker)) {
    Symbol leaving = markerLeavingRow(tag.marker);
    if (!leaving.valid()) throw internalError("no row to remove the constraint's marker");
    std::unique_ptr<Row> row = rows_.take(leaving);
    row->solveFor(leaving, tag.marker);
    substitute(tag.marker, *row);
  }
  optimize(objective_);
}

bool SimplexSolver::hasConstraint(const Constraint& constraint) const {
  return constraints_.count(constraint) != 0;
}

// --- edit variables ------------------------------------------------------------------------------

void SimplexSolver::addEditVariable(const Variable& variable, double s) {
  if (hasEditVariable(variable)) {
    throw SolverError(SolverError::Kind::DuplicateEditVariable, "the variable is already edited");
  }
  s = strength::clip(s);
  if (strength::isRequired(s)) {
    throw SolverError(SolverError::Kind::RequiredEditVariable,
                      "an edit variable takes a strength below required");
  }
  Constraint constraint(variable, Constraint::Operator::Equal, 0.0, s);
  addConstraint(constraint);
  edits_.emplace(variable, Edit{constraints_.at(constraint), constraint, 0.0});
}

void SimplexSolver::removeEditVariable(const Variable& variable) {
  auto edit = edits_.find(variable);
  if (edit == edits_.end()) {
    throw SolverError(SolverError::Kind::UnknownEditVariable, "the variable is not edited");
  }
  removeConstraint(edit->second.constraint);
  edits_.erase(edit);
}

bool SimplexSolver::hasEditVariable(const Variable& variable) const {
  return edits_.count(variable) != 0;
}

void SimplexSolver::suggestValue(const Variable& variable, double value) {
  auto found = edits_.find(variable);
  if (found == edits_.end()) {
    throw SolverError(SolverError::Kind::UnknownEditVariable, "the variable is not edited");
  }
  Edit& edit = found->second;
  double delta = value - edit.constant;
  edit.constant = value;
  if (delta == 0) return;

  // The edit constraint is `variable - value - e+ + e- = 0`: moving its constant by -delta shifts
  // the basic error variable, or every row that mentions the non-basic one.
  if (Row* row = rows_.find(edit.tag.marker)) {
    if (row->add(-delta) < 0) infeasibleRows_.push_back(edit.tag.marker);
  } else if (Row* other = rows_.find(edit.tag.other)) {
    if (other->add(delta) < 0) infeasibleRows_.push_back(edit.tag.other);
  } else {
    rows_.shiftConstants(edit.tag.marker, delta, [this](const Symbol& basic, const Row& row) {
      if (row.constant() < 0 && basic.kind != Kind::External) infeasibleRows_.push_back(basic);
    });
  }
  dualOptimize();
}

// --- results -------------------------------------------------------------------------------------

void SimplexSolver::updateVariables() {
  for (const auto& [variable, symbol] : variables_) {
    const Row* row = rows_.find(symbol);
    Variable shared = variable;  // copies share the value
    shared.setValue(row ? row->constant() : 0.0);
  }
}

void SimplexSolver::reset() {
  constraints_.clear();
  order_.clear();
  variables_.clear();
  edits_.clear();
  rows_.clear();
  infeasibleRows_.clear();
  objective_ = Objective();
  artificial_.reset();
}

// Solves the present constraints from scratch, keeping the edit variables and their suggestions.
void SimplexSolver::rebuild() {
  std::vector<Constraint> constraints = std::move(order_);
  auto edits = std::move(edits_);
  reset();
  for (const auto& c : constraints) addConstraint(c);
  for (auto& [variable, edit] : edits) {
    double suggested = edit.constant;
    edits_.emplace(variable, Edit{constraints_.at(edit.constraint), edit.constraint, 0.0});
    suggestValue(variable, suggested);
  }
}

// --- tableau -------------------------------------------------------------------------------------

Symbol SimplexSolver::symbolFor(const Variable& variable) {
  auto found = variables_.find(variable);
  if (found != variables_.end()) return found->second;
  Symbol symbol = makeSymbol(Kind::External);
  variables_.emplace(variable, symbol);
  return symbol;
}

// The constraint as a row equal to zero, in terms of the current parametric symbols, with the
// slack, error or dummy symbols that its relation and strength call for.
std::unique_ptr<Row> SimplexSolver::createRow(const Constraint& constraint, Tag& tag) {
  const Expression& expression = constraint.expression();
  auto row = std::make_unique<Row>(expression.constant());
  for (const auto& term : expression.terms()) {
    if (nearZero(term.coefficient)) continue;
    Symbol symbol = symbolFor(term.variable);
    if (const Row* basic = rows_.find(symbol)) {
      row->insert(*basic, term.coefficient);
    } else {
      row->insert(symbol, term.coefficient);
    }
  }

  double s = constraint.strength();
  bool required = strength::isRequired(s);
  switch (constraint.op()) {
    case Constraint::Operator::LessOrEqual:
    case Constraint::Operator::GreaterOrEqual: {
      double sign = constraint.op() == Constraint::Operator::LessOrEqual ? 1.0 : -1.0;
      Symbol slack = makeSymbol(Kind::Slack);
      tag.marker = slack;
      row->insert(slack, sign);
      if (!required) {
        Symbol error = makeSymbol(Kind::Error);
        tag.other = error;
        row->insert(error, -sign);
        objective_.insert(error, s);
      }
      break;
    }
    case Constraint::Operator::Equal:
      if (!required) {
        Symbol plus = makeSymbol(Kind::Error);
        Symbol minus = makeSymbol(Kind::Error);
        tag.marker = plus;
        tag.other = minus;
        row->insert(plus, -1.0);
        row->insert(minus, 1.0);
        objective_.insert(plus, s);
        objective_.insert(minus, s);
      } else {
        Symbol dummy = makeSymbol(Kind::Dummy);
        tag.marker = dummy;
        row->insert(dummy);
      }
      break;
  }
  if (row->constant() < 0) row->reverseSign();
  return row;
}

// The symbol to make basic for a new row: any external one, else a new slack or error symbol with
// a negative coefficient (which keeps the row's basic value non-negative).
Symbol SimplexSolver::chooseSubject(const Row& row, const Tag& tag) {
  for (const auto& [symbol, coefficient] : row.cells()) {
    if (symbol.kind == Kind::External) return symbol;
  }
  if (tag.marker.isPivotable() && row.coefficientFor(tag.marker) < 0) return tag.marker;
  if (tag.other.isPivotable() && row.coefficientFor(tag.other) < 0) return tag.other;
  return {};
}

bool SimplexSolver::allDummies(const Row& row) {
  for (const auto& [symbol, coefficient] : row.cells()) {
    if (symbol.kind != Kind::Dummy) return false;
  }
  return true;
}

// Phase one of the simplex method for a row without a usable subject: an artificial variable
// takes the row's place and is driven to zero; the row is satisfiable when that succeeds.
bool SimplexSolver::addWithArtificialVariable(const Row& row) {
  Symbol art = makeSymbol(Kind::Slack);
  rows_.insert(art, std::make_unique<Row>(row));
  artificial_ = std::make_unique<Objective>(row);
  optimize(*artificial_);
  bool success = nearZero(artificial_->constant());
  artificial_.reset();

  // Pivot the artificial variable out of the basis if it is still in it.
  if (std::unique_ptr<Row> basic = rows_.take(art)) {
    if (!basic->cells().empty()) {
      auto pivotable = std::find_if(basic->cells().begin(), basic->cells().end(),
                                    [](const Row::Cell& cell) { return cell.first.isPivotable(); });
      if (pivotable == basic->cells().end()) return false;
      Symbol entering = pivotable->first;
      basic->solveFor(art, entering);
      substitute(entering, *basic);
      rows_.insert(entering, std::move(basic));
    }
  }
  rows_.eraseSymbol(art);
  objective_.remove(art);
  return success;
}

void SimplexSolver::substitute(const Symbol& symbol, const Row& row) {
  rows_.substitute(symbol, row, [this](const Symbol& basic, const Row& changed) {
    if (basic.kind != Kind::External && changed.constant() < 0) infeasibleRows_.push_back(basic);
  });
  objective_.substitute(symbol, row);
  if (artificial_) artificial_->substitute(symbol, row);
}

void SimplexSolver::pivot(const Symbol& leaving, const Symbol& entering) {
  std::unique_ptr<Row> row = rows_.take(leaving);
  row->solveFor(leaving, entering);
  substitute(entering, *row);
  rows_.insert(entering, std::move(row));
}

// Primal simplex: pivots while some parametric symbol would lower the objective.
void SimplexSolver::optimize(const Objective& objective) {
  for (;;) {
    Symbol entering = objective.entering();
    if (!entering.valid()) return;
    Symbol leaving = leavingRow(entering);
    if (!leaving.valid()) throw internalError("the objective is unbounded");
    pivot(leaving, entering);
  }
}

// Dual simplex: restores the rows that an edit made infeasible, keeping the objective optimal.
void SimplexSolver::dualOptimize() {
  while (!infeasibleRows_.empty()) {
    Symbol leaving = infeasibleRows_.back();
    infeasibleRows_.pop_back();
    const Row* row = rows_.find(leaving);
    if (!row || nearZero(row->constant()) || row->constant() >= 0) continue;
    Symbol entering = dualEnteringSymbol(*row);
    if (!entering.valid()) throw internalError("no symbol restores an infeasible row");
    pivot(leaving, entering);
  }
}

Symbol SimplexSolver::dualEnteringSymbol(const Row& row) const {
  Symbol entering;
  double best = std::numeric_limits<double>::max();
  for (const auto& [symbol, coefficient] : row.cells()) {
    if (coefficient > 0 && symbol.kind != Kind::Dummy) {
      double ratio = objective_.coefficientFor(symbol) / coefficient;
      if (ratio < best) {
        best = ratio;
        entering = symbol;
      }
    }
  }
  return entering;
}

// The restricted row that limits `entering` most (the minimum ratio test); ties go to the lowest
// symbol, so that the choice does not depend on where rows sit in the table.
Symbol SimplexSolver::leavingRow(const Symbol& entering) const {
  Symbol found;
  double best = std::numeric_limits<double>::max();
  for (const Symbol& basic : rows_.rowsWith(entering)) {
    if (basic.kind == Kind::External) continue;
    const Row* row = rows_.find(basic);
    double coefficient = row->coefficientFor(entering);
    if (coefficient < 0) {
      double ratio = -row->constant() / coefficient;
      if (ratio < best || (ratio == best && basic < found)) {
        best = ratio;
        found = basic;
      }
    }
  }
  return found;
}

// The row to pivot a constraint's marker into the basis with, so that its removal keeps the
// tableau feasible: a redundant required equation's row, else a restricted row with a negative
// coefficient (smallest ratio), else one with a positive coefficient, else an unrestricted row.
Symbol SimplexSolver::markerLeavingRow(const Symbol& marker) const {
  double negativeBest = std::numeric_limits<double>::max();
  double positiveBest = negativeBest;
  Symbol negative, positive, unrestricted;
  for (const Symbol& basic : rows_.rowsWith(marker)) {
    const Row* row = rows_.find(basic);
    double coefficient = row->coefficientFor(marker);
    if (coefficient == 0) continue;
    // A redundant required equation (a basic dummy, its row other dummies at zero) takes over
    // from the one removed: any other row would put live symbols into it, and it would stop
    // holding.
    if (basic.kind == Kind::Dummy) return basic;
    if (basic.kind == Kind::External) {
      if (!unrestricted.valid() || basic < unrestricted) unrestricted = basic;
    } else if (coefficient < 0) {
      double ratio = -row->constant() / coefficient;
      if (ratio < negativeBest || (ratio == negativeBest && basic < negative)) {
        negativeBest = ratio;
        negative = basic;
      }
    } else {
      double ratio = row->constant() / coefficient;
      if (ratio < positiveBest || (ratio == positiveBest && basic < positive)) {
        positiveBest = ratio;
        positive = basic;
      }
    }
  }
  if (negative.valid()) return negative;
  if (positive.valid()) return positive;
  return unrestricted;
}

void SimplexSolver::removeMarkerEffects(const Symbol& marker, double s) {
  if (const Row* row = rows_.find(marker)) {
    objective_.insert(*row, -s);
  } else {
    objective_.insert(marker, -s);
  }
}

}  // namespace platform::layout
