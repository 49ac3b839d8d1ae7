#include "platform/uikit/layout/SimplexSolver.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace platform::layout {

namespace {

using Kind = Symbol::Kind;

// How far a required constraint may be off, relative to the largest of its terms.
constexpr double kRequiredTolerance = 1e-9;
// How far a new required equation over symbols other equations fix may be off and still count as
// redundant: its constant comes out of substitutions whose own rounding adds up.
constexpr double kRedundancyTolerance = 1e-7;

bool isFinite(const Constraint& constraint) {
  const Expression& e = constraint.expression();
  return std::isfinite(e.constant()) && !std::isnan(constraint.strength()) &&
         std::all_of(e.terms().begin(), e.terms().end(),
                     [](const Expression::Term& t) { return std::isfinite(t.coefficient); });
}

// Whether two pivot sizes are the same to rounding.
bool sameSize(double a, double b) { return std::abs(a - b) <= 1e-12 * std::max(a, b); }

}  // namespace

// --- constraints ---------------------------------------------------------------------------------

void SimplexSolver::addConstraint(const Constraint& constraint) {
  if (hasConstraint(constraint)) {
    throw SolverError(SolverError::Kind::DuplicateConstraint, "the constraint is already present",
                      constraint);
  }
  if (!isFinite(constraint)) {
    throw SolverError(SolverError::Kind::NonFiniteConstraint,
                      "the constraint has a coefficient or constant that is not a finite number",
                      constraint);
  }
  insertConstraint(constraint, 0, ++additions_);
  // A required equation taken as redundant moves no variable, so the check below would not see
  // it: check it here.
  auto added = constraints_.find(constraint);
  if (added != constraints_.end() && constraint.isRequired() && !holds(constraint, added->second)) {
    repair();
  }
  checkRequired();
}

// Adds the constraint with its constant moved by `offset`; throws UnsatisfiableConstraint and
// leaves the system as it was when it contradicts the required constraints present.
void SimplexSolver::insertConstraint(const Constraint& constraint, double offset,
                                     std::uint64_t added) {
  Tag tag;
  tag.offset = offset;
  tag.added = added;
  double scale = 0;
  std::unique_ptr<Row> row = createRow(constraint, tag, scale);
  Symbol subject = chooseSubject(*row, tag);

  // A row of dummies only is a required equation over symbols already fixed by others: it is
  // redundant when its constant is (next to its terms) zero, a contradiction otherwise.
  if (!subject.valid() && allDummies(*row)) {
    subject = redundantSubject(*row, tag, scale);
    if (!subject.valid()) {
      throw SolverError(SolverError::Kind::UnsatisfiableConstraint,
                        "the required constraint contradicts the others", constraint,
                        conflictsIn(*row));
    }
  }

  if (!subject.valid()) {
    std::vector<Constraint> conflicts;
    if (!addWithArtificialVariable(*row, scale, conflicts)) {
      // Phase one pivoted the tableau around a row that is now refused: solve again without it.
      rebuild();
      throw SolverError(SolverError::Kind::UnsatisfiableConstraint,
                        "the required constraint cannot be satisfied with the others", constraint,
                        std::move(conflicts));
    }
  } else {
    row->solveFor(subject);
    substitute(subject, *row);
    touch(subject);
    rows_.insert(subject, std::move(row));
    // Another equation handing its place to this one moves what it fixed, a little.
    if (!infeasibleRows_.empty()) dualOptimize();
  }
  constraints_[constraint] = tag;
  markers_.emplace(tag.marker.id, constraint);
  if (tag.other.valid()) markers_.emplace(tag.other.id, constraint);
  if (constraint.isRequired()) {
    Tag& stored = constraints_.at(constraint);
    auto terms = std::make_shared<std::vector<std::pair<Symbol, double>>>();
    for (const auto& term : constraint.expression().terms()) {
      Symbol symbol = symbolFor(term.variable);
      terms->emplace_back(symbol, term.coefficient);
      requiredUses_[symbol.id].emplace_back(constraint, &stored);
    }
    stored.terms = std::move(terms);
  }
  optimize(objective_);
}

void SimplexSolver::removeConstraint(const Constraint& constraint) {
  auto found = constraints_.find(constraint);
  if (found == constraints_.end()) {
    throw SolverError(SolverError::Kind::UnknownConstraint, "the constraint is not present",
                      constraint);
  }
  Tag tag = found->second;
  forget(constraint, tag);

  // The constraint's errors no longer count in the objective.
  if (tag.marker.kind == Kind::Error) removeMarkerEffects(tag.marker, constraint.strength());
  if (tag.other.kind == Kind::Error) removeMarkerEffects(tag.other, constraint.strength());

  // Make the marker basic (if it is not), then drop its row: that removes the constraint.
  if (!rows_.take(tag.marker)) {
    Symbol leaving = markerLeavingRow(tag.marker);
    if (leaving.valid()) {
      std::unique_ptr<Row> row = rows_.take(leaving);
      row->solveFor(leaving, tag.marker);
      substitute(tag.marker, *row);
      touch(leaving);
    } else {
      // Rounding cancelled the marker out of every row: the tableau no longer knows what the
      // constraint did, so solve the rest afresh.
      rebuild();
      return;
    }
  }
  // The other error or slack symbol belongs to this constraint alone: it is either basic in a row
  // of its own or (up to rounding) gone from the rows. Left in, it would be a free direction that
  // the objective or a later pivot could pick up.
  if (tag.other.valid()) {
    if (!rows_.take(tag.other)) rows_.eraseSymbol(tag.other);
    objective_.remove(tag.other);
  }
  optimize(objective_);
  checkRequired();
}

void SimplexSolver::forget(const Constraint& constraint, const Tag& tag) {
  constraints_.erase(constraint);
  markers_.erase(tag.marker.id);
  if (tag.other.valid()) markers_.erase(tag.other.id);
  if (!constraint.isRequired()) return;
  for (const auto& term : constraint.expression().terms()) {
    auto uses = requiredUses_.find(symbolFor(term.variable).id);
    if (uses == requiredUses_.end()) continue;
    auto& list = uses->second;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const auto& use) { return use.first == constraint; }),
               list.end());
    if (list.empty()) requiredUses_.erase(uses);
  }
}

bool SimplexSolver::hasConstraint(const Constraint& constraint) const {
  return constraints_.count(constraint) != 0;
}

void SimplexSolver::setConstantOffset(const Constraint& constraint, double offset) {
  auto found = constraints_.find(constraint);
  if (found == constraints_.end()) {
    throw SolverError(SolverError::Kind::UnknownConstraint, "the constraint is not present",
                      constraint);
  }
  if (!std::isfinite(offset)) {
    throw SolverError(SolverError::Kind::NonFiniteConstraint, "the constant is not a finite number",
                      constraint);
  }
  Tag& tag = found->second;
  double previous = tag.offset;
  double delta = offset - previous;
  if (delta == 0) return;

  if (!(tag.marker.kind == Kind::Dummy && rows_.find(tag.marker))) {
    tag.offset = offset;
    shiftConstant(tag, delta);
    if (dualOptimize()) {
      checkRequired();
      return;
    }
    // A row the shift made negative has nothing to pivot on: either the moved constraint now
    // contradicts required ones, or rounding hides the way out. Move it back, and let a removal
    // and a fresh addition decide.
    Tag& restored = constraints_.at(constraint);
    restored.offset = previous;
    shiftConstant(restored, -delta);
    if (!dualOptimize()) rebuild();
  }
  // A redundant required equation (its dummy basic) is moved the same way: anew.
  auto present = constraints_.find(constraint);
  std::uint64_t added = present != constraints_.end() ? present->second.added : ++additions_;
  if (present != constraints_.end()) removeConstraint(constraint);
  try {
    insertConstraint(constraint, offset, added);
  } catch (const SolverError& refused) {
    insertConstraint(constraint, previous, added);
    checkRequired();
    std::vector<Constraint> conflicts = refused.conflicts();
    conflicts.erase(std::remove(conflicts.begin(), conflicts.end(), constraint), conflicts.end());
    throw SolverError(SolverError::Kind::UnsatisfiableConstraint,
                      "the moved constraint contradicts the required ones", constraint,
                      std::move(conflicts));
  }
  checkRequired();
}

// Moving a constraint's constant by `delta` is the same as moving its marker by delta / (the
// marker's coefficient in the constraint's row): the basis stays, and so do the rows' symbols;
// only the constants of the marker's row, or of the rows that mention the marker, change.
void SimplexSolver::shiftConstant(const Tag& tag, double delta) {
  double shift = delta / tag.markerSign;
  if (Row* row = rows_.find(tag.marker)) {
    if (row->add(-shift) < 0) infeasibleRows_.push_back(tag.marker);
    return;
  }
  rows_.shiftConstants(tag.marker, shift, [this](const Symbol& basic, const Row& row) {
    touch(basic);
    if (row.constant() < 0 && basic.kind != Kind::External) infeasibleRows_.push_back(basic);
  });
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
  edits_.emplace(variable, Edit{constraint});
}

void SimplexSolver::removeEditVariable(const Variable& variable) {
  auto edit = edits_.find(variable);
  if (edit == edits_.end()) {
    throw SolverError(SolverError::Kind::UnknownEditVariable, "the variable is not edited");
  }
  Constraint constraint = edit->second.constraint;
  edits_.erase(edit);
  if (hasConstraint(constraint)) removeConstraint(constraint);
}

bool SimplexSolver::hasEditVariable(const Variable& variable) const {
  return edits_.count(variable) != 0;
}

void SimplexSolver::suggestValue(const Variable& variable, double value) {
  auto found = edits_.find(variable);
  if (found == edits_.end()) {
    throw SolverError(SolverError::Kind::UnknownEditVariable, "the variable is not edited");
  }
  // The edit constraint is `variable - suggestion == 0`, below required: it always gives way.
  if (hasConstraint(found->second.constraint)) setConstantOffset(found->second.constraint, -value);
}

// --- results -------------------------------------------------------------------------------------

void SimplexSolver::updateVariables() {
  auto write = [this](const Variable& variable, const Symbol& symbol) {
    Variable shared = variable;  // copies share the value
    shared.setValue(valueOf(symbol));
  };
  if (allMoved_) {
    for (const auto& [variable, symbol] : variables_) write(variable, symbol);
  } else {
    for (const Symbol& symbol : moved_) write(variableOf_.at(symbol.id), symbol);
  }
  moved_.clear();
  allMoved_ = false;
}

void SimplexSolver::reset() {
  constraints_.clear();
  markers_.clear();
  variables_.clear();
  edits_.clear();
  requiredUses_.clear();
  touched_.clear();
  variableOf_.clear();
  moved_.clear();
  allMoved_ = true;
  rows_.clear();
  infeasibleRows_.clear();
  objective_ = Objective();
  artificial_.reset();
}

// Solves the present constraints from scratch, keeping the edit variables
// and their suggestions. A constraint that rounding made contradict the others is left out.
void SimplexSolver::rebuild() {
  // Required constraints first: their rows then hold no error symbols, which keeps them exact
  // next to preferences that pull variables far away.
  std::vector<std::pair<Constraint, Tag>> present(constraints_.begin(), constraints_.end());
  std::sort(present.begin(), present.end(), [](const auto& a, const auto& b) {
    if (a.first.isRequired() != b.first.isRequired()) return a.first.isRequired();
    return a.second.added < b.second.added;
  });
  auto edits = std::move(edits_);
  reset();
  bool nested = rebuilding_;
  rebuilding_ = true;
  for (const auto& [constraint, tag] : present) {
    try {
      insertConstraint(constraint, tag.offset, tag.added);
    } catch (const SolverError&) {
    }
  }
  rebuilding_ = nested;
  for (auto& [variable, edit] : edits) {
    if (hasConstraint(edit.constraint)) edits_.emplace(variable, edit);
  }
}

std::string SimplexSolver::dump() const {
  std::unordered_map<std::uint64_t, std::string> names;
  for (const auto& [variable, symbol] : variables_) {
    // Appended piece by piece: GCC 12's optimiser misreads `"v" + std::to_string(...)` as an
    // overflow.
    std::string name = variable.name().empty() ? std::string("v") : variable.name() + "#";
    name += std::to_string(variable.id());
    names[symbol.id] = std::move(name);
  }
  auto nameOf = [&](const Symbol& s) -> std::string {
    auto found = names.find(s.id);
    if (found != names.end()) return found->second;
    std::string name(1, s.kind == Kind::Slack ? 's' : s.kind == Kind::Error ? 'e' : 'd');
    name += std::to_string(s.id);
    return name;
  };
  std::ostringstream out;
  std::vector<std::pair<Constraint, Tag>> present(constraints_.begin(), constraints_.end());
  std::sort(present.begin(), present.end(),
            [](const auto& a, const auto& b) { return a.second.added < b.second.added; });
  out << "constraints (" << present.size() << "):\n";
  for (const auto& [constraint, tag] : present) {
    out << "  ";
    for (const auto& term : constraint.expression().terms()) {
      out << term.coefficient << "*" << nameOf(variables_.at(term.variable)) << " + ";
    }
    out << constraint.expression().constant() + tag.offset
        << (constraint.op() == Constraint::Operator::Equal         ? " == 0"
            : constraint.op() == Constraint::Operator::LessOrEqual ? " <= 0"
                                                                   : " >= 0");
    if (constraint.isRequired()) {
      out << " required";
    } else {
      out << " strength " << constraint.strength();
    }
    out << " [" << nameOf(tag.marker);
    if (tag.other.valid()) out << " " << nameOf(tag.other);
    out << "]\n";
  }
  auto cells = [&](double constant, std::vector<std::pair<Symbol, double>> list) {
    std::sort(list.begin(), list.end());
    out << constant;
    for (const auto& [symbol, c] : list)
      out << (c < 0 ? " - " : " + ") << std::abs(c) << "*" << nameOf(symbol);
    out << "\n";
  };
  out << "objective: ";
  std::vector<std::pair<Symbol, double>> objectiveCells;
  objective_.forEach([&](const Symbol& s, double c) { objectiveCells.emplace_back(s, c); });
  cells(objective_.constant(), objectiveCells);
  std::vector<std::pair<Symbol, const Row*>> rows;
  rows_.forEach([&](const Symbol& basic, const Row& row) { rows.emplace_back(basic, &row); });
  std::sort(rows.begin(), rows.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  out << "rows (" << rows.size() << "):\n";
  for (const auto& [basic, row] : rows) {
    out << "  " << nameOf(basic) << " = ";
    cells(row->constant(), row->cells());
  }
  return out.str();
}

// --- checks --------------------------------------------------------------------------------------

double SimplexSolver::valueOf(const Symbol& symbol) const {
  const Row* row = rows_.find(symbol);
  return row ? row->constant() : 0.0;
}

// The largest of the constraint's terms (its constant included) at the current values: its scale.
double SimplexSolver::magnitudeOf(const Constraint& constraint, const Tag& tag) const {
  double magnitude = std::abs(constraint.expression().constant() + tag.offset);
  for (const auto& [symbol, coefficient] : *tag.terms) {
    magnitude = std::max(magnitude, std::abs(coefficient * valueOf(symbol)));
  }
  return magnitude;
}

bool SimplexSolver::holds(const Constraint& constraint, const Tag& tag) const {
  const Expression& e = constraint.expression();
  double residual = e.constant() + tag.offset;
  double magnitude = std::abs(residual);
  for (const auto& [symbol, coefficient] : *tag.terms) {
    double part = coefficient * valueOf(symbol);
    residual += part;
    magnitude = std::max(magnitude, std::abs(part));
  }
  double tolerance = kRequiredTolerance * std::max(1.0, magnitude);
  switch (constraint.op()) {
    case Constraint::Operator::Equal:
      return std::abs(residual) <= tolerance;
    case Constraint::Operator::LessOrEqual:
      return residual <= tolerance;
    case Constraint::Operator::GreaterOrEqual:
      return residual >= -tolerance;
  }
  return true;
}

void SimplexSolver::touch(const Symbol& basic) {
  if (basic.kind != Kind::External) return;
  if (moved_.size() > 2 * variables_.size() + 64) {  // nobody reads them: write all next time
    moved_.clear();
    allMoved_ = true;
  }
  if (!allMoved_) moved_.push_back(basic);
  if (!rebuilding_) touched_.push_back(basic);
}

// Checks the required constraints of the variables that moved since the last check; when rounding
// has pushed one off, solves everything afresh (once: a fresh solve is as exact as it gets).
void SimplexSolver::checkRequired() {
  if (rebuilding_) return;
  std::vector<Symbol> touched = std::move(touched_);
  touched_.clear();
  std::uint64_t check = ++checks_;
  for (const Symbol& symbol : touched) {
    auto uses = requiredUses_.find(symbol.id);
    if (uses == requiredUses_.end()) continue;
    for (const auto& [constraint, tag] : uses->second) {
      if (tag->checked == check) continue;
      tag->checked = check;
      if (!holds(constraint, *tag)) {
        repair();
        touched_.clear();
        return;
      }
    }
  }
}

// Rounding has pushed a required constraint off. The basis is most likely right and only the rows'
// constants have drifted: refine them in place. Only when that does not bring every required
// constraint back is the system solved afresh (and refined in turn).
void SimplexSolver::repair() {
  ++repairs_;
  if (refine() && allRequiredHold()) return;
  rebuild();
  refine();
}

bool SimplexSolver::allRequiredHold() const {
  return std::all_of(constraints_.begin(), constraints_.end(), [this](const auto& entry) {
    return !entry.first.isRequired() || holds(entry.first, entry.second);
  });
}

// How far the tableau's values leave the constraint's own row off zero: its expression at the
// values of its variables plus its slack, error or dummy symbols. Exact rows leave none. Summed in
// extended precision, so that what is left is the rows' drift and not this sum's rounding.
double SimplexSolver::residualOf(const Constraint& constraint, const Tag& tag) const {
  const Expression& e = constraint.expression();
  long double residual = static_cast<long double>(e.constant()) + tag.offset;
  for (const auto& term : e.terms()) {
    auto symbol = variables_.find(term.variable);
    if (symbol != variables_.end()) {
      residual += static_cast<long double>(term.coefficient) * valueOf(symbol->second);
    }
  }
  residual += static_cast<long double>(tag.markerSign) * valueOf(tag.marker);
  if (tag.other.valid()) residual -= static_cast<long double>(tag.markerSign) * valueOf(tag.other);
  return static_cast<double>(residual);
}

// One step of iterative refinement on the current basis. The rows are, exactly, the solution of
// the constraints with their constants moved by their residuals; moving each constant back by its
// residual (as setConstantOffset moves one) corrects the values through the rows' own
// coefficients. The rows made slightly negative by it are repaired by the dual simplex method.
bool SimplexSolver::refine() {
  std::vector<std::pair<Tag, double>> shifts;
  for (const auto& [constraint, tag] : constraints_) {
    double residual = residualOf(constraint, tag);
    if (residual != 0) shifts.emplace_back(tag, residual);
  }
  for (const auto& [tag, residual] : shifts) shiftConstant(tag, residual);
  return dualOptimize();
}

// --- tableau -------------------------------------------------------------------------------------

Symbol SimplexSolver::symbolFor(const Variable& variable) {
  auto found = variables_.find(variable);
  if (found != variables_.end()) return found->second;
  Symbol symbol = makeSymbol(Kind::External);
  variables_.emplace(variable, symbol);
  variableOf_.emplace(symbol.id, variable);
  moved_.push_back(symbol);
  return symbol;
}

// The constraint as a row equal to zero, in terms of the current parametric symbols, with the
// slack, error or dummy symbols that its relation and strength call for. `scale` is the largest
// magnitude of the terms that made the constant, against which it is judged zero.
std::unique_ptr<Row> SimplexSolver::createRow(const Constraint& constraint, Tag& tag,
                                              double& scale) {
  const Expression& expression = constraint.expression();
  auto row = std::make_unique<Row>(expression.constant() + tag.offset);
  scale = std::abs(row->constant());
  for (const auto& term : expression.terms()) {
    if (term.coefficient == 0) continue;
    Symbol symbol = symbolFor(term.variable);
    if (const Row* basic = rows_.find(symbol)) {
      row->insert(*basic, term.coefficient);
      scale = std::max(scale, std::abs(term.coefficient * basic->constant()));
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
      tag.markerSign = sign;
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
        tag.markerSign = -1;
        tag.other = minus;
        row->insert(plus, -1.0);
        row->insert(minus, 1.0);
        objective_.insert(plus, s);
        objective_.insert(minus, s);
      } else {
        Symbol dummy = makeSymbol(Kind::Dummy);
        tag.marker = dummy;
        tag.markerSign = 1;
        row->insert(dummy);
      }
      break;
  }
  if (row->constant() < 0) row->reverseSign();
  return row;
}

// The symbol to make basic for a new row: the first external one whose substitution keeps every
// restricted row non-negative, else a new slack or error symbol with a negative coefficient
// (which keeps the row's basic value non-negative). An external symbol already in other rows
// (one a removal left parametric, or declared ahead) can push them negative, and primal pivots
// never repair that.
Symbol SimplexSolver::chooseSubject(const Row& row, const Tag& tag) const {
  for (const auto& [symbol, coefficient] : row.cells()) {
    if (symbol.kind == Kind::External && keepsFeasible(row, symbol, coefficient)) return symbol;
  }
  if (tag.marker.isPivotable() && row.coefficientFor(tag.marker) < 0) return tag.marker;
  if (tag.other.isPivotable() && row.coefficientFor(tag.other) < 0) return tag.other;
  return {};
}

// Whether solving `0 = row` for `subject` (its coefficient there) and substituting the result
// leaves the constant of every restricted row that mentions the subject non-negative.
bool SimplexSolver::keepsFeasible(const Row& row, const Symbol& subject, double coefficient) const {
  double value = -row.constant() / coefficient;  // the subject's value once basic
  bool feasible = true;
  rows_.forEachRowWith(subject, [&](const Symbol& basic, const Row& other, double c) {
    if (basic.kind == Kind::External) return;
    double constant = other.constant();
    double moved = constant + c * value;
    if (moved < 0 && !cancels(moved, std::max(std::abs(constant), std::abs(moved - constant)))) {
      feasible = false;
    }
  });
  return feasible;
}

// Among equations that fix the same symbols one is redundant: its dummy is basic, at the rounding
// left between them. For a new equation `0 = row` over dummies alone, that is the one whose
// rounding is smallest next to its own terms: the new one (its dummy basic at the row's constant)
// or an equation already present whose dummy the row names (see leastOffDummy). An invalid symbol
// when none is redundant to rounding: the equation contradicts the others.
Symbol SimplexSolver::redundantSubject(const Row& row, const Tag& tag, double scale) const {
  double off = std::abs(row.constant()) / std::max(1.0, scale);
  Symbol dummy = leastOffDummy(row, off);
  if (off > kRedundancyTolerance) return {};
  return dummy.valid() ? dummy : tag.marker;
}

// The dummy of `row` to make basic so that the row's basic value comes out zero: the one whose
// equation is then off least next to its own scale (the row's constant over its coefficient), if
// that is less than `off`, which it then becomes. In a badly conditioned system a value fixed
// through a small coefficient is far less exact than the equations that fix it; only the
// equations that do not divide by that coefficient can hold to their scale, and which of them is
// the one left to rounding is the solver's choice.
Symbol SimplexSolver::leastOffDummy(const Row& row, double& off) const {
  Symbol best;
  double constant = std::abs(row.constant());
  for (const auto& [symbol, coefficient] : row.cells()) {
    if (symbol.kind != Kind::Dummy) continue;
    auto marker = markers_.find(symbol.id);
    if (marker == markers_.end()) continue;
    double scale = magnitudeOf(marker->second, constraints_.at(marker->second));
    double moved = constant / std::abs(coefficient) / std::max(1.0, scale);
    if (moved < off) {
      off = moved;
      best = symbol;
    }
  }
  return best;
}

bool SimplexSolver::allDummies(const Row& row) {
  for (const auto& [symbol, coefficient] : row.cells()) {
    if (symbol.kind != Kind::Dummy) return false;
  }
  return true;
}

// The required constraints whose markers a row (or the phase-one objective) mentions: the ones a
// refused constraint contradicts.
std::vector<Constraint> SimplexSolver::conflictsIn(const Row& row) const {
  std::vector<Constraint> found;
  for (const auto& [symbol, coefficient] : row.cells()) {
    auto marker = markers_.find(symbol.id);
    if (marker != markers_.end() && marker->second.isRequired()) found.push_back(marker->second);
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

std::vector<Constraint> SimplexSolver::conflictsIn(const Objective& objective) const {
  Row row;
  objective.forEach([&](const Symbol& symbol, double c) { row.insert(symbol, c); });
  return conflictsIn(row);
}

// Phase one of the simplex method for a row without a usable subject: an artificial variable
// takes the row's place and is driven to zero; the row is satisfiable when that succeeds. On
// failure, `conflicts` are the constraints that held the artificial variable up.
bool SimplexSolver::addWithArtificialVariable(const Row& row, double scale,
                                              std::vector<Constraint>& conflicts) {
  Symbol art = makeSymbol(Kind::Slack);
  rows_.insert(art, std::make_unique<Row>(row));
  artificial_ = std::make_unique<Objective>(row);
  optimize(*artificial_);
  bool success = artificial_->constant() <= kRequiredTolerance * std::max(1.0, scale);
  if (!success && takeOverFromDummy(art)) success = true;
  if (!success) conflicts = conflictsIn(*artificial_);
  artificial_.reset();

  // Pivot the artificial variable out of the basis if it is still in it, on its largest
  // coefficient (restricted symbols first). A coefficient that is rounding next to the row's
  // others is no pivot: dividing by it would throw the row's near-zero constant far off.
  if (std::unique_ptr<Row> basic = rows_.take(art)) {
    double largest = 0;
    for (const auto& [symbol, coefficient] : basic->cells()) {
      largest = std::max(largest, std::abs(coefficient));
    }
    Symbol entering;
    double best = 1e-9 * largest;
    for (bool restrictedOnly : {true, false}) {
      for (const auto& [symbol, coefficient] : basic->cells()) {
        bool usable = restrictedOnly ? symbol.isPivotable() : symbol.kind == Kind::External;
        if (usable && std::abs(coefficient) > best) {
          best = std::abs(coefficient);
          entering = symbol;
        }
      }
      if (entering.valid()) break;
    }
    if (entering.valid()) {
      basic->solveFor(art, entering);
      substitute(entering, *basic);
      touch(entering);
      rows_.insert(entering, std::move(basic));
    } else if (!success) {
      rows_.eraseSymbol(art);
      objective_.remove(art);
      return false;
    }
    // (Otherwise the row is dummies alone, up to rounding, at zero: the artificial variable is
    // fixed at zero.)
  }
  rows_.eraseSymbol(art);
  objective_.remove(art);
  return success;
}

// Phase one is stuck when only dummies could lower the artificial variable: the required
// equations fix every symbol the new row could move. In a badly conditioned system the values they
// fix can be far off what they allow at their own scale; an equation whose dummy, basic in place
// of the artificial variable, leaves it off by rounding only hands the new row its place.
bool SimplexSolver::takeOverFromDummy(const Symbol& art) {
  const Row* row = rows_.find(art);
  if (!row) return false;
  double off = kRedundancyTolerance;
  Symbol dummy = leastOffDummy(*row, off);
  if (!dummy.valid()) return false;
  pivot(art, dummy);
  return dualOptimize();
}

void SimplexSolver::substitute(const Symbol& symbol, const Row& row) {
  rows_.substitute(symbol, row, [this](const Symbol& basic, const Row& changed) {
    touch(basic);
    if (basic.kind != Kind::External && changed.constant() < 0) infeasibleRows_.push_back(basic);
  });
  objective_.substitute(symbol, row);
  if (artificial_) artificial_->substitute(symbol, row);
}

void SimplexSolver::pivot(const Symbol& leaving, const Symbol& entering) {
  std::unique_ptr<Row> row = rows_.take(leaving);
  row->solveFor(leaving, entering);
  substitute(entering, *row);
  touch(entering);
  touch(leaving);
  rows_.insert(entering, std::move(row));
}

// Primal simplex: pivots while some parametric symbol would lower the objective. The objective
// is a weighted sum of non-negative errors, so it cannot fall without bound: a symbol that no row
// limits carries a coefficient that rounding left behind, and is dropped from the objective.
void SimplexSolver::optimize(Objective& objective) {
  // Past this many pivots, ties go strictly to the lowest symbol (which cannot cycle).
  const std::size_t patience = 50 + 4 * rows_.size();
  for (std::size_t pivots = 0;; ++pivots) {
    Symbol entering = objective.entering();
    if (!entering.valid()) return;
    Symbol leaving = leavingRow(entering, pivots > patience);
    if (!leaving.valid()) {
      objective.remove(entering);
      continue;
    }
    pivot(leaving, entering);
  }
}

// Dual simplex: restores the rows that an edit made infeasible, keeping the objective optimal.
// False when a row cannot be restored (a required constraint moved into a contradiction).
bool SimplexSolver::dualOptimize() {
  while (!infeasibleRows_.empty()) {
    Symbol leaving = infeasibleRows_.back();
    infeasibleRows_.pop_back();
    const Row* row = rows_.find(leaving);
    if (!row || row->constant() >= -kRequiredTolerance) continue;
    Symbol entering = dualEnteringSymbol(*row);
    if (!entering.valid()) {
      infeasibleRows_.clear();
      return false;
    }
    pivot(leaving, entering);
  }
  return true;
}

Symbol SimplexSolver::dualEnteringSymbol(const Row& row) const {
  Symbol entering;
  double best = std::numeric_limits<double>::max();
  double pivotSize = 0;
  for (const auto& [symbol, coefficient] : row.cells()) {
    if (coefficient > 0 && symbol.kind != Kind::Dummy) {
      double ratio = objective_.coefficientFor(symbol) / coefficient;
      bool tie = entering.valid() && ratio == best;
      if ((!tie && ratio < best) || (tie && coefficient > pivotSize)) {
        best = ratio;
        entering = symbol;
        pivotSize = coefficient;
      }
    }
  }
  return entering;
}

// The restricted row that limits `entering` most (the minimum ratio test). Among rows that tie,
// the largest coefficient makes the steadiest pivot; then the lowest symbol, so that the choice
// does not depend on where rows sit in the table. `lowestOnly`: ties go to the lowest symbol.
Symbol SimplexSolver::leavingRow(const Symbol& entering, bool lowestOnly) const {
  Symbol found;
  double best = std::numeric_limits<double>::max();
  double pivotSize = 0;
  rows_.forEachRowWith(entering, [&](const Symbol& basic, const Row& row, double coefficient) {
    if (basic.kind == Kind::External || coefficient >= 0) return;
    double ratio = -row.constant() / coefficient;
    double size = -coefficient;
    bool better;
    if (!found.valid()) {
      better = true;
    } else if (ratio != best) {
      better = ratio < best;
    } else if (lowestOnly || sameSize(size, pivotSize)) {
      better = basic < found;
    } else {
      better = size > pivotSize;
    }
    if (better) {
      best = ratio;
      found = basic;
      pivotSize = size;
    }
  });
  return found;
}

// The row to pivot a constraint's marker into the basis with, so that its removal keeps the
// tableau feasible: a redundant required equation's row, else a restricted row with a negative
// coefficient (smallest ratio), else one with a positive coefficient, else an unrestricted row.
Symbol SimplexSolver::markerLeavingRow(const Symbol& marker) const {
  double negativeBest = std::numeric_limits<double>::max();
  double positiveBest = negativeBest;
  Symbol redundant, negative, positive, unrestricted;
  rows_.forEachRowWith(marker, [&](const Symbol& basic, const Row& row, double coefficient) {
    // A redundant required equation (a basic dummy, its row other dummies at zero) takes over
    // from the one removed: any other row would put live symbols into it, and it would stop
    // holding.
    if (basic.kind == Kind::Dummy) {
      if (!redundant.valid() || basic < redundant) redundant = basic;
    } else if (basic.kind == Kind::External) {
      if (!unrestricted.valid() || basic < unrestricted) unrestricted = basic;
    } else if (coefficient < 0) {
      double ratio = -row.constant() / coefficient;
      if (ratio < negativeBest || (ratio == negativeBest && basic < negative)) {
        negativeBest = ratio;
        negative = basic;
      }
    } else {
      double ratio = row.constant() / coefficient;
      if (ratio < positiveBest || (ratio == positiveBest && basic < positive)) {
        positiveBest = ratio;
        positive = basic;
      }
    }
  });
  if (redundant.valid()) return redundant;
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
