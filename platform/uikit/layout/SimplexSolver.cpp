#include "platform/uikit/layout/SimplexSolver.hpp"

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
      throw SolverError(SolverError::Kind::UnsatisfiableConstraint,
                        "the required constraint cannot be satisfied with the others");
    }
  } else {
    row->solveFor(subject);
    substitute(subject, *row);
    rows_[subject] = std::move(row);
  }
  constraints_[constraint] = tag;
  optimize(objective_);
}

void SimplexSolver::removeConstraint(const Constraint& constraint) {
  auto found = constraints_.find(constraint);
  if (found == constraints_.end()) {
    throw SolverError(SolverError::Kind::UnknownConstraint, "the constraint is not present");
  }
  Tag tag = found->second;
  constraints_.erase(found);

  // The constraint's errors no longer count in the objective.
  if (tag.marker.kind == Kind::Error) removeMarkerEffects(tag.marker, constraint.strength());
  if (tag.other.kind == Kind::Error) removeMarkerEffects(tag.other, constraint.strength());

  // Make the marker basic (if it is not), then drop its row: that removes the constraint.
  auto row = rows_.find(tag.marker);
  if (row != rows_.end()) {
    rows_.erase(row);
  } else {
    auto leaving = markerLeavingRow(tag.marker);
    if (leaving == rows_.end()) throw internalError("no row to remove the constraint's marker");
    Symbol leavingSymbol = leaving->first;
    std::unique_ptr<Row> taken = std::move(leaving->second);
    rows_.erase(leaving);
    taken->solveFor(leavingSymbol, tag.marker);
    substitute(tag.marker, *taken);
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

  // The edit constraint is `variable - value - e+ + e- = 0`: moving its constant by -delta shifts
  // the basic error variable, or every row that mentions the non-basic one.
  if (auto row = rows_.find(edit.tag.marker); row != rows_.end()) {
    if (row->second->add(-delta) < 0) infeasibleRows_.push_back(row->first);
  } else if (auto other = rows_.find(edit.tag.other); other != rows_.end()) {
    if (other->second->add(delta) < 0) infeasibleRows_.push_back(other->first);
  } else {
    for (auto& [symbol, r] : rows_) {
      double coefficient = r->coefficientFor(edit.tag.marker);
      if (coefficient != 0 && r->add(delta * coefficient) < 0 && symbol.kind != Kind::External) {
        infeasibleRows_.push_back(symbol);
      }
    }
  }
  dualOptimize();
}

// --- results -------------------------------------------------------------------------------------

void SimplexSolver::updateVariables() {
  for (const auto& [variable, symbol] : variables_) {
    auto row = rows_.find(symbol);
    Variable shared = variable;  // copies share the value
    shared.setValue(row == rows_.end() ? 0.0 : row->second->constant());
  }
}

void SimplexSolver::reset() {
  constraints_.clear();
  variables_.clear();
  edits_.clear();
  rows_.clear();
  infeasibleRows_.clear();
  objective_ = Row();
  artificial_.reset();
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
    if (auto basic = rows_.find(symbol); basic != rows_.end()) {
      row->insert(*basic->second, term.coefficient);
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
// takes the row's place and is driven to zero. On failure the tableau is restored, so that the
// refused constraint leaves no trace.
bool SimplexSolver::addWithArtificialVariable(const Row& row) {
  std::map<Symbol, Row> savedRows;
  for (const auto& [symbol, r] : rows_) savedRows.emplace(symbol, *r);
  Row savedObjective = objective_;
  auto savedInfeasible = infeasibleRows_;

  Symbol art = makeSymbol(Kind::Slack);
  rows_[art] = std::make_unique<Row>(row);
  artificial_ = std::make_unique<Row>(row);
  optimize(*artificial_);
  bool success = nearZero(artificial_->constant());
  artificial_.reset();

  if (success) {
    // Pivot the artificial variable out of the basis if it is still in it.
    if (auto basic = rows_.find(art); basic != rows_.end()) {
      std::unique_ptr<Row> taken = std::move(basic->second);
      rows_.erase(basic);
      if (!taken->cells().empty()) {
        Symbol entering;
        for (const auto& [symbol, coefficient] : taken->cells()) {
          if (symbol.isPivotable()) {
            entering = symbol;
            break;
          }
        }
        if (!entering.valid()) {
          success = false;
        } else {
          taken->solveFor(art, entering);
          substitute(entering, *taken);
          rows_[entering] = std::move(taken);
        }
      }
    }
  }
  if (!success) {
    rows_.clear();
    for (auto& [symbol, r] : savedRows) rows_[symbol] = std::make_unique<Row>(std::move(r));
    objective_ = std::move(savedObjective);
    infeasibleRows_ = std::move(savedInfeasible);
    return false;
  }
  for (auto& [symbol, r] : rows_) r->remove(art);
  objective_.remove(art);
  return true;
}

void SimplexSolver::substitute(const Symbol& symbol, const Row& row) {
  for (auto& [basic, r] : rows_) {
    r->substitute(symbol, row);
    if (basic.kind != Kind::External && r->constant() < 0) infeasibleRows_.push_back(basic);
  }
  objective_.substitute(symbol, row);
  if (artificial_) artificial_->substitute(symbol, row);
}

void SimplexSolver::pivot(RowMap::iterator leaving, const Symbol& entering) {
  Symbol leavingSymbol = leaving->first;
  std::unique_ptr<Row> row = std::move(leaving->second);
  rows_.erase(leaving);
  row->solveFor(leavingSymbol, entering);
  substitute(entering, *row);
  rows_[entering] = std::move(row);
}

// Primal simplex: pivots while some parametric symbol would lower the objective.
void SimplexSolver::optimize(const Row& objective) {
  for (;;) {
    Symbol entering = enteringSymbol(objective);
    if (!entering.valid()) return;
    auto leaving = leavingRow(entering);
    if (leaving == rows_.end()) throw internalError("the objective is unbounded");
    pivot(leaving, entering);
  }
}

// Dual simplex: restores the rows that an edit made infeasible, keeping the objective optimal.
void SimplexSolver::dualOptimize() {
  while (!infeasibleRows_.empty()) {
    Symbol leaving = infeasibleRows_.back();
    infeasibleRows_.pop_back();
    auto row = rows_.find(leaving);
    if (row == rows_.end() || nearZero(row->second->constant()) || row->second->constant() >= 0) {
      continue;
    }
    Symbol entering = dualEnteringSymbol(*row->second);
    if (!entering.valid()) throw internalError("no symbol restores an infeasible row");
    pivot(row, entering);
  }
}

Symbol SimplexSolver::enteringSymbol(const Row& objective) const {
  for (const auto& [symbol, coefficient] : objective.cells()) {
    if (symbol.kind != Kind::Dummy && coefficient < 0) return symbol;
  }
  return {};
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

// The restricted row that limits `entering` most (the minimum ratio test).
SimplexSolver::RowMap::iterator SimplexSolver::leavingRow(const Symbol& entering) {
  auto found = rows_.end();
  double best = std::numeric_limits<double>::max();
  for (auto it = rows_.begin(); it != rows_.end(); ++it) {
    if (it->first.kind == Kind::External) continue;
    double coefficient = it->second->coefficientFor(entering);
    if (coefficient < 0) {
      double ratio = -it->second->constant() / coefficient;
      if (ratio < best) {
        best = ratio;
        found = it;
      }
    }
  }
  return found;
}

// The row to pivot a constraint's marker into the basis with, so that its removal keeps the
// tableau feasible: a restricted row with a negative coefficient (smallest ratio), else one with
// a positive coefficient, else an unrestricted row.
SimplexSolver::RowMap::iterator SimplexSolver::markerLeavingRow(const Symbol& marker) {
  double negativeBest = std::numeric_limits<double>::max();
  double positiveBest = negativeBest;
  auto negative = rows_.end(), positive = rows_.end(), unrestricted = rows_.end();
  for (auto it = rows_.begin(); it != rows_.end(); ++it) {
    double coefficient = it->second->coefficientFor(marker);
    if (coefficient == 0) continue;
    if (it->first.kind == Kind::External) {
      unrestricted = it;
    } else if (coefficient < 0) {
      double ratio = -it->second->constant() / coefficient;
      if (ratio < negativeBest) {
        negativeBest = ratio;
        negative = it;
      }
    } else {
      double ratio = it->second->constant() / coefficient;
      if (ratio < positiveBest) {
        positiveBest = ratio;
        positive = it;
      }
    }
  }
  if (negative != rows_.end()) return negative;
  if (positive != rows_.end()) return positive;
  return unrestricted;
}

void SimplexSolver::removeMarkerEffects(const Symbol& marker, double s) {
  if (auto row = rows_.find(marker); row != rows_.end()) {
    objective_.insert(*row->second, -s);
  } else {
    objective_.insert(marker, -s);
  }
}

}  // namespace platform::layout
