#include "platform/uikit/layout/SimplexSolver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace platform::layout {
namespace {

using Op = Constraint::Operator;

Constraint eq(const Expression& a, const Expression& b, double s = strength::required) {
  return Constraint(a, Op::Equal, b, s);
}
Constraint le(const Expression& a, const Expression& b, double s = strength::required) {
  return Constraint(a, Op::LessOrEqual, b, s);
}
Constraint ge(const Expression& a, const Expression& b, double s = strength::required) {
  return Constraint(a, Op::GreaterOrEqual, b, s);
}

SolverError::Kind errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const SolverError& error) {
    return error.kind();
  }
  ADD_FAILURE() << "no SolverError";
  return SolverError::Kind::Internal;
}

TEST(SimplexSolverTest, RequiredEqualitiesAndInequalitiesHold) {
  SimplexSolver solver;
  Variable x("x"), y("y"), z("z");
  solver.addConstraint(eq(x + y, 100));
  solver.addConstraint(eq(z, 2 * x - 10));
  solver.addConstraint(ge(x, 30));
  solver.addConstraint(le(y, 40));                 // forces x to 60 at least
  solver.addConstraint(eq(x, 0, strength::weak));  // pulls x as low as the rest allows
  solver.updateVariables();
  EXPECT_DOUBLE_EQ(x.value(), 60);
  EXPECT_DOUBLE_EQ(y.value(), 40);
  EXPECT_DOUBLE_EQ(z.value(), 110);
}

TEST(SimplexSolverTest, StrongerConstraintsWinAndRemovalReSolves) {
  SimplexSolver solver;
  Variable x("x");
  Constraint weak = eq(x, 20, strength::weak);
  Constraint medium = eq(x, 15, strength::medium);
  Constraint strong = le(x, 10, strength::strong);
  solver.addConstraint(weak);
  solver.addConstraint(strong);
  solver.addConstraint(medium);
  solver.updateVariables();
  EXPECT_DOUBLE_EQ(x.value(), 10);

  solver.removeConstraint(strong);
  solver.updateVariables();
  EXPECT_DOUBLE_EQ(x.value(), 15);

  solver.removeConstraint(medium);
  solver.updateVariables();
  EXPECT_DOUBLE_EQ(x.value(), 20);
  EXPECT_FALSE(solver.hasConstraint(medium));
  EXPECT_TRUE(solver.hasConstraint(weak));
}

TEST(SimplexSolverTest, PrioritiesOutweighSeveralLowerOnes) {
  // Two views' widths: a 750 constraint against two 250 ones pulling the other way.
  SimplexSolver solver;
  Variable a("a"), b("b");
  solver.addConstraint(eq(a + b, 300));
  solver.addConstraint(ge(a, 200, strength::fromPriority(750)));
  solver.addConstraint(le(a, 100, strength::fromPriority(250)));
  solver.addConstraint(ge(b, 200, strength::fromPriority(250)));
  solver.updateVariables();
  EXPECT_DOUBLE_EQ(a.value(), 200);
  EXPECT_DOUBLE_EQ(b.value(), 100);
  EXPECT_TRUE(strength::isRequired(strength::fromPriority(1000)));
  EXPECT_LT(strength::fromPriority(999), strength::required);
  EXPECT_LT(strength::fromPriority(250), strength::fromPriority(251));
}

TEST(SimplexSolverTest, UnsatisfiableRequiredConstraintsAreRefusedWithoutATrace) {
  SimplexSolver solver;
  Variable x("x"), y("y");
  solver.addConstraint(eq(x, 10));
  solver.addConstraint(ge(y, x));
  solver.addConstraint(eq(y, 0, strength::weak));

  Constraint contradiction = eq(x, 20);
  Constraint impossible = le(y, 5);  // y ≥ x = 10
  EXPECT_EQ(errorOf([&] { solver.addConstraint(contradiction); }),
            SolverError::Kind::UnsatisfiableConstraint);
  EXPECT_EQ(errorOf([&] { solver.addConstraint(impossible); }),
            SolverError::Kind::UnsatisfiableConstraint);
  EXPECT_FALSE(solver.hasConstraint(impossible));

  // The system is what it was: further constraints solve as if the refused ones never came.
  solver.addConstraint(le(y, 12));
  solver.addConstraint(eq(y, 11, strength::strong));
  solver.updateVariables();
  EXPECT_DOUBLE_EQ(x.value(), 10);
  EXPECT_DOUBLE_EQ(y.value(), 11);
  // A redundant required equation is accepted.
  solver.addConstraint(eq(2 * x, 20));
}

TEST(SimplexSolverTest, MisuseIsReported) {
  SimplexSolver solver;
  Variable x("x");
  Constraint c = eq(x, 1);
  solver.addConstraint(c);
  EXPECT_EQ(errorOf([&] { solver.addConstraint(c); }), SolverError::Kind::DuplicateConstraint);
  EXPECT_EQ(errorOf([&] { solver.removeConstraint(eq(x, 1)); }),
            SolverError::Kind::UnknownConstraint);
  EXPECT_EQ(errorOf([&] { solver.addEditVariable(x, strength::required); }),
            SolverError::Kind::RequiredEditVariable);
  EXPECT_EQ(errorOf([&] { solver.suggestValue(x, 3); }), SolverError::Kind::UnknownEditVariable);
  solver.addEditVariable(x, strength::strong);
  EXPECT_EQ(errorOf([&] { solver.addEditVariable(x, strength::weak); }),
            SolverError::Kind::DuplicateEditVariable);
  solver.removeEditVariable(x);
  EXPECT_EQ(errorOf([&] { solver.removeEditVariable(x); }), SolverError::Kind::UnknownEditVariable);
}

// A segment [left, right] with its midpoint dragged around inside [0, 100], the classic example
// of interactive editing: each suggestion is re-solved from the previous solution.
TEST(SimplexSolverTest, EditsAreReSolvedIncrementally) {
  SimplexSolver solver;
  Variable left("left"), mid("mid"), right("right");
  solver.addConstraint(eq(mid, (left + right) / 2));
  solver.addConstraint(le(left + 10, right));
  solver.addConstraint(le(right, 100));
  solver.addConstraint(ge(left, 0));
  solver.addConstraint(eq(right - left, 20, strength::weak));  // keeps the segment 20 long

  solver.addEditVariable(mid, strength::strong);
  struct Case {
    double suggested, left, mid, right;
  } cases[] = {
      {50, 40, 50, 60},
      {95, 90, 95, 100},  // at the right edge the weak length gives way to the strong edit
      {98, 90, 95, 100},  // beyond what the required constraints allow: as close as they let
      {2, 0, 5, 10},
      {30, 20, 30, 40},
  };
  for (const auto& c : cases) {
    solver.suggestValue(mid, c.suggested);
    solver.updateVariables();
    SCOPED_TRACE(c.suggested);
    EXPECT_NEAR(left.value(), c.left, 1e-9);
    EXPECT_NEAR(mid.value(), c.mid, 1e-9);
    EXPECT_NEAR(right.value(), c.right, 1e-9);
  }
  // A refused constraint leaves the edit in place.
  EXPECT_EQ(errorOf([&] { solver.addConstraint(ge(left, 95)); }),
            SolverError::Kind::UnsatisfiableConstraint);
  solver.suggestValue(mid, 50);
  solver.updateVariables();
  EXPECT_NEAR(left.value(), 40, 1e-9);
  EXPECT_NEAR(right.value(), 60, 1e-9);

  solver.removeEditVariable(mid);
  solver.updateVariables();
  EXPECT_NEAR(right.value() - left.value(), 20, 1e-9);
}

// Random systems that a hidden assignment satisfies, changed by random additions, removals and
// suggested edit values: after every step every required constraint present must hold. This
// exercises the tableau's bookkeeping (pivots, substitutions, the column index, redundant equations
// taking over from removed ones) far beyond the cases above.
TEST(SimplexSolverTest, RandomAdditionsAndRemovalsKeepTheRequiredConstraints) {
  for (unsigned seed : {1, 7, 23}) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    auto uniform = [&](int low, int high) {
      return std::uniform_int_distribution(low, high)(random);
    };
    std::vector<Variable> variables(12);
    std::vector<double> hidden;
    for (std::size_t i = 0; i < variables.size(); ++i) hidden.push_back(uniform(-50, 50));

    SimplexSolver solver;
    std::vector<Constraint> present;
    for (std::size_t i = 0; i < variables.size(); ++i) {
      solver.addConstraint(eq(variables[i], 0, strength::weak));  // keeps the system bounded
    }
    solver.addEditVariable(variables[1], strength::strong);  // dragged now and then
    solver.addEditVariable(variables[2], strength::medium);
    for (int step = 0; step < 400; ++step) {
      if (uniform(0, 4) == 0) {
        solver.suggestValue(variables[uniform(1, 2)], uniform(-100, 100));
      } else if (!present.empty() && uniform(0, 3) == 0) {
        auto at = present.begin() + uniform(0, static_cast<int>(present.size()) - 1);
        solver.removeConstraint(*at);
        present.erase(at);
      } else {
        // a·x + b·y + c·z <op> value, true of the hidden assignment (with room for inequalities).
        Expression e;
        double value = 0;
        for (int t = 0; t < 3; ++t) {
          auto v = static_cast<std::size_t>(uniform(0, static_cast<int>(variables.size()) - 1));
          double coefficient = uniform(-3, 3);
          e += Expression(variables[v], coefficient);
          value += coefficient * hidden[v];
        }
        int kind = uniform(0, 2);
        Constraint c = kind == 0   ? eq(e, value)
                       : kind == 1 ? le(e, value + uniform(0, 5))
                                   : ge(e, value - uniform(0, 5));
        solver.addConstraint(c);  // satisfiable: the hidden assignment satisfies them all
        present.push_back(c);
      }
      solver.updateVariables();
      for (const auto& c : present) {
        double v = c.expression().value();
        bool holds = c.op() == Constraint::Operator::Equal         ? std::abs(v) < 1e-6
                     : c.op() == Constraint::Operator::LessOrEqual ? v < 1e-6
                                                                   : v > -1e-6;
        ASSERT_TRUE(holds) << "step " << step << ": " << v;
      }
    }
    // A contradiction of what is present is refused and leaves everything holding.
    Constraint contradiction = eq(variables[0], hidden[0] + 1000);
    solver.addConstraint(eq(variables[0], hidden[0]));
    EXPECT_EQ(errorOf([&] { solver.addConstraint(contradiction); }),
              SolverError::Kind::UnsatisfiableConstraint);
    solver.updateVariables();
    EXPECT_NEAR(variables[0].value(), hidden[0], 1e-6);
  }
}

// Whether a constraint holds, to 1e-9 of the largest of its terms (its scale).
bool holds(const Constraint& c, double offset = 0) {
  double residual = c.expression().constant() + offset;
  double scale = std::max(1.0, std::abs(residual));
  for (const auto& term : c.expression().terms()) {
    double part = term.coefficient * term.variable.value();
    residual += part;
    scale = std::max(scale, std::abs(part));
  }
  double tolerance = 1e-9 * scale;
  return c.op() == Op::Equal         ? std::abs(residual) <= tolerance
         : c.op() == Op::LessOrEqual ? residual <= tolerance
                                     : residual >= -tolerance;
}

// Sequences with coefficients near 0.001 next to ones near 1 that once ended in an "unbounded
// objective" or in a required constraint left violated.
TEST(SimplexSolverTest, SmallCoefficientsNextToLargeOnesStayExact) {
  {
    SimplexSolver solver;
    Variable v("v");
    Constraint far = eq(0.001 * v - 7085, 0, strength::fromPriority(750));
    solver.addConstraint(far);
    solver.addConstraint(le(3 * v + 127, 0, strength::fromPriority(999)));
    solver.removeConstraint(far);
    solver.updateVariables();
    EXPECT_LE(3 * v.value() + 127, 1e-6);
  }
  {
    SimplexSolver solver;
    Variable v("v"), w("w");
    solver.addConstraint(ge(v, 100, strength::fromPriority(999)));
    solver.addConstraint(le(2 * v + w, 5000, strength::fromPriority(999)));
    Constraint required = le(0.001 * v, 0);
    solver.addConstraint(required);
    solver.updateVariables();
    EXPECT_TRUE(holds(required)) << v.value();
  }
}

// Random systems with coefficients from 1e-3 to 1e3 and every strength, changed by additions,
// removals, moved constants and suggested edit values. A hidden assignment satisfies every
// required constraint, so none may be refused, and after every step each must hold. Beyond the
// first seeds, ones that once showed a fault: rows drifting off (16, 23), a redundant equation
// taken as a contradiction (33, 56), phase one stuck or thrown off by tiny pivots (35, 125, 147,
// 305), a redundant equation lost from the rows (339), an edit forgotten by a fresh solve (1377),
// the dual simplex going round in circles (2284).
TEST(SimplexSolverTest, RandomSystemsOfWideCoefficientsKeepEveryRequiredConstraint) {
  std::vector<unsigned> seeds{16, 23, 33, 35, 56, 125, 147, 305, 339, 1377, 2284};
  for (unsigned seed = 1; seed <= 20; ++seed) seeds.push_back(seed);
  for (unsigned seed : seeds) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    auto uniform = [&](double low, double high) {
      return std::uniform_real_distribution(low, high)(random);
    };
    auto pick = [&](std::size_t size) {
      return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
    };
    auto coefficient = [&] {
      double magnitude = std::pow(10.0, uniform(-3, 3));
      return uniform(0, 1) < 0.5 ? -magnitude : magnitude;
    };
    const double strengths[] = {strength::required,
                                strength::required,
                                strength::strong,
                                strength::medium,
                                strength::weak,
                                strength::fromPriority(999),
                                strength::fromPriority(750),
                                strength::fromPriority(250)};

    std::vector<Variable> variables(8);
    std::vector<double> hidden;
    for (std::size_t i = 0; i < variables.size(); ++i) hidden.push_back(uniform(-1000, 1000));
    SimplexSolver solver;
    for (const auto& v : variables) solver.addConstraint(eq(v, 0, strength::weak));
    solver.addEditVariable(variables[0], strength::strong);
    struct Present {
      Constraint constraint;
      double offset;
    };
    std::vector<Present> present;
    for (int step = 0; step < 250; ++step) {
      double action = uniform(0, 1);
      if (action < 0.1) {
        solver.suggestValue(variables[0], uniform(-2000, 2000));
      } else if (action < 0.25 && !present.empty()) {
        auto at = present.begin() + static_cast<long>(pick(present.size()));
        solver.removeConstraint(at->constraint);
        present.erase(at);
      } else if (action < 0.35 && !present.empty()) {
        // Moved constants: any for preferences, only loosened for required inequalities.
        Present& moved = present[pick(present.size())];
        const Constraint& c = moved.constraint;
        if (c.isRequired() && c.op() == Op::Equal) continue;
        double by = uniform(0, 50);
        double offset = !c.isRequired()             ? moved.offset + uniform(-100, 100)
                        : c.op() == Op::LessOrEqual ? moved.offset - by
                                                    : moved.offset + by;
        solver.setConstantOffset(c, offset);
        moved.offset = offset;
      } else {
        Expression e;
        double value = 0;
        for (std::size_t terms = 1 + pick(3); terms > 0; --terms) {
          std::size_t v = pick(variables.size());
          double a = coefficient();
          e += Expression(variables[v], a);
          value += a * hidden[v];
        }
        double s = strengths[pick(std::size(strengths))];
        if (!strength::isRequired(s)) value += uniform(-100, 100);  // preferences may conflict
        int kind = static_cast<int>(pick(3));
        Constraint c = kind == 0   ? eq(e, value, s)
                       : kind == 1 ? le(e, value + uniform(0, 10), s)
                                   : ge(e, value - uniform(0, 10), s);
        solver.addConstraint(c);
        present.push_back({c, 0});
      }
      solver.updateVariables();
      for (const auto& p : present) {
        if (p.constraint.isRequired()) {
          ASSERT_TRUE(holds(p.constraint, p.offset))
              << "step " << step << ", constraint " << p.constraint.id() << " off by "
              << p.constraint.expression().value() + p.offset << ", " << solver.repairCount()
              << " repairs\n"
              << solver.dump();
        }
      }
    }
  }
}

// A refusal names the constraint refused and the required ones it contradicts; a moved constant
// re-solves from the current solution and is refused (and undone) the same way.
TEST(SimplexSolverTest, RefusalsNameTheConflictAndMovedConstantsReSolve) {
  SimplexSolver solver;
  Variable left("left"), width("width"), right("right");
  Constraint sum = eq(left + width, right);
  Constraint pinned = eq(left, 10);
  Constraint narrow = le(width, 50);
  Constraint unrelated = ge(right, -1000);
  for (const auto& c : {sum, pinned, narrow, unrelated}) solver.addConstraint(c);
  solver.addConstraint(eq(width, 40, strength::weak));

  Constraint wide = eq(right, 100);  // width would be 90
  try {
    solver.addConstraint(wide);
    ADD_FAILURE() << "accepted";
  } catch (const SolverError& error) {
    EXPECT_EQ(error.kind(), SolverError::Kind::UnsatisfiableConstraint);
    ASSERT_TRUE(error.constraint().has_value());
    EXPECT_EQ(*error.constraint(), wide);
    EXPECT_EQ(error.conflicts(), (std::vector<Constraint>{sum, pinned, narrow}));
  }

  solver.setConstantOffset(pinned, -20);  // left == 30
  solver.updateVariables();
  EXPECT_DOUBLE_EQ(left.value(), 30);
  EXPECT_DOUBLE_EQ(right.value(), 70);
  solver.setConstantOffset(narrow, 20);  // width <= 30 outweighs the weak 40
  solver.updateVariables();
  EXPECT_DOUBLE_EQ(right.value(), 60);

  Constraint rightPinned = eq(right, 60);
  solver.addConstraint(rightPinned);
  EXPECT_EQ(errorOf([&] { solver.setConstantOffset(rightPinned, -100); }),  // width 130 > 30
            SolverError::Kind::UnsatisfiableConstraint);
  solver.updateVariables();
  EXPECT_DOUBLE_EQ(right.value(), 60);
  EXPECT_EQ(errorOf([&] { solver.setConstantOffset(rightPinned, std::nan("")); }),
            SolverError::Kind::NonFiniteConstraint);
  EXPECT_EQ(errorOf([&] { solver.addConstraint(eq(left, INFINITY)); }),
            SolverError::Kind::NonFiniteConstraint);
  EXPECT_EQ(solver.repairCount(), 0u);

  std::string dump = solver.dump();
  EXPECT_NE(dump.find("constraints (6):"), std::string::npos) << dump;
  EXPECT_NE(dump.find("left#"), std::string::npos) << dump;
  EXPECT_NE(dump.find("objective: "), std::string::npos) << dump;
}

}  // namespace
}  // namespace platform::layout
