// Auto Layout on a screen of rows (an icon, a title, a button per row, about 9 constraints and 6
// intrinsic-size wishes a row): the first layout of the screen, a pass with nothing changed, a
// pass after one constant in the middle of the vertical chain changed, and the bare solver taking
// dragged edit values. A screen of a few hundred constraints should lay out in well under a
// millisecond once solved; the first solve builds the whole tableau.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/layout/SimplexSolver.hpp"

namespace {

using platform::CGSize;
using platform::NSLayoutConstraint;
using platform::UIView;

class SizedView : public UIView {
 public:
  explicit SizedView(CGSize intrinsic) : intrinsic_(intrinsic) {}
  CGSize intrinsicContentSize() const override { return intrinsic_; }

 private:
  CGSize intrinsic_;
};

// Adds `view` to `parent`, to be placed by constraints alone.
std::shared_ptr<UIView> addConstrained(UIView& parent, std::shared_ptr<UIView> view) {
  view->setTranslatesAutoresizingMaskIntoConstraints(false);
  parent.addSubview(view);
  return view;
}

struct Screen {
  std::shared_ptr<UIView> root = UIView::make({0, 0, 390, 4000});
  std::vector<std::shared_ptr<NSLayoutConstraint>> tops;
  std::size_t constraintCount = 0;

  explicit Screen(int rows) {
    std::shared_ptr<UIView> previous;
    for (int i = 0; i < rows; ++i) {
      auto icon = add(UIView::create<SizedView>(CGSize{24, 24}));
      auto title = add(UIView::create<SizedView>(CGSize{120.0 + i % 7 * 10, 20}));
      auto button = add(UIView::create<SizedView>(CGSize{60, 30}));
      std::map<std::string, std::shared_ptr<UIView>> views{
          {"icon", icon}, {"title", title}, {"button", button}};
      auto row = NSLayoutConstraint::constraintsWithVisualFormat(
          "H:|-[icon(24)]-[title]-(>=8)-[button]-|", 0, {}, views);
      auto vertical = NSLayoutConstraint::constraintsWithVisualFormat("V:[icon(24)]", 0, {}, views);
      row.insert(row.end(), vertical.begin(), vertical.end());
      row.push_back(icon->centerYAnchor().constraintEqualToAnchor(title->centerYAnchor()));
      row.push_back(button->centerYAnchor().constraintEqualToAnchor(title->centerYAnchor()));
      auto top = previous ? title->topAnchor().constraintEqualToAnchor(previous->bottomAnchor(), 12)
                          : title->topAnchor().constraintEqualToAnchor(root->topAnchor(), 20);
      row.push_back(top);
      tops.push_back(top);
      constraintCount += row.size();
      root->addConstraints(row);
      previous = title;
    }
  }

  std::shared_ptr<UIView> add(std::shared_ptr<UIView> view) {
    return addConstrained(*root, std::move(view));
  }
};

void firstLayout(benchmark::State& state) {
  std::size_t constraints = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto screen = std::make_unique<Screen>(static_cast<int>(state.range(0)));
    constraints = screen->constraintCount;
    state.ResumeTiming();
    screen->root->layoutIfNeeded();
    state.PauseTiming();
    screen.reset();
    state.ResumeTiming();
  }
  state.counters["constraints"] = static_cast<double>(constraints);
}
BENCHMARK(firstLayout)->Arg(10)->Arg(40)->Arg(80)->Unit(benchmark::kMicrosecond);

void passWithNothingChanged(benchmark::State& state) {
  Screen screen(static_cast<int>(state.range(0)));
  screen.root->layoutIfNeeded();
  for (auto _ : state) {
    screen.root->setNeedsLayout();
    screen.root->layoutIfNeeded();
  }
  state.counters["constraints"] = static_cast<double>(screen.constraintCount);
}
BENCHMARK(passWithNothingChanged)->Arg(10)->Arg(40)->Arg(80)->Unit(benchmark::kMicrosecond);

void passAfterOneConstantChanged(benchmark::State& state) {
  Screen screen(static_cast<int>(state.range(0)));
  screen.root->layoutIfNeeded();
  double constant = 12;
  for (auto _ : state) {
    constant = constant == 12 ? 16 : 12;
    screen.tops[screen.tops.size() / 2]->setConstant(constant);
    screen.root->layoutIfNeeded();
  }
  state.counters["constraints"] = static_cast<double>(screen.constraintCount);
}
BENCHMARK(passAfterOneConstantChanged)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

// Rows of 20 boxes between the edges of a container, on the solver alone: each box 10 points or
// wider and preferring 40, 8 points between boxes and at the edges (three constraints a box); each
// row's trailing edge `closing` the container's width. Returns each row's box widths.
std::vector<std::vector<platform::layout::Variable>> addBoxRows(
    platform::layout::SimplexSolver& solver, int rows,
    const platform::layout::Variable& containerWidth,
    platform::layout::Constraint::Operator closing) {
  using namespace platform::layout;
  const int boxes = 20;
  std::vector<std::vector<Variable>> widths;
  for (int r = 0; r < rows; ++r) {
    std::vector<Variable> left(boxes), width(boxes);
    solver.addConstraint(Constraint(left[0], Constraint::Operator::Equal, 8.0));
    for (int i = 0; i < boxes; ++i) {
      solver.addConstraint(Constraint(width[i], Constraint::Operator::GreaterOrEqual, 10.0));
      solver.addConstraint(Constraint(width[i], Constraint::Operator::Equal, 40.0, strength::weak));
      if (i > 0) {
        solver.addConstraint(
            Constraint(left[i], Constraint::Operator::Equal, left[i - 1] + width[i - 1] + 8));
      }
    }
    solver.addConstraint(
        Constraint(left[boxes - 1] + width[boxes - 1] + 8, closing, containerWidth));
    widths.push_back(std::move(width));
  }
  return widths;
}

// The solver alone: 20 rows of boxes filling a container whose width is dragged (420
// constraints).
void solverDraggedContainerWidth(benchmark::State& state) {
  using namespace platform::layout;
  SimplexSolver solver;
  Variable containerWidth;
  addBoxRows(solver, 20, containerWidth, Constraint::Operator::Equal);
  solver.addEditVariable(containerWidth, strength::strong);
  double value = 600;
  for (auto _ : state) {
    value = value == 600 ? 700 : 600;
    solver.suggestValue(containerWidth, value);
    solver.updateVariables();
  }
}
BENCHMARK(solverDraggedContainerWidth)->Unit(benchmark::kMicrosecond);

// Chains and grids of fixed-size views, all constraints required: each view's leading edge 8
// points after the previous one's trailing edge (the first after the root's), width 40, height 30.
// A grid also chains each column's tops 8 points below the bottoms above. Built either through
// views or as the same constraints for the solver alone (four unknowns a view), the yardstick for
// the first pass through views.
enum class Through { Views, SolverAlone };

class Mesh {
 public:
  Mesh(int columns, int rows, Through through) : through_(through) {
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        std::size_t i = static_cast<std::size_t>(r * columns + c);
        std::optional<std::size_t> before, above;
        if (c > 0) before = i - 1;
        if (r > 0) above = i - static_cast<std::size_t>(columns);
        if (through_ == Through::Views) {
          addView(before, above);
        } else {
          addUnknowns(before, above);
        }
      }
    }
    if (through_ == Through::Views) NSLayoutConstraint::activateConstraints(constraints_);
  }

  // Lays the mesh out: a layout pass through views, or a fresh solver given every constraint.
  void layOut() {
    if (through_ == Through::Views) {
      root_->layoutIfNeeded();
      return;
    }
    platform::layout::SimplexSolver solver;
    for (const auto& constraint : equations_) solver.addConstraint(constraint);
    solver.updateVariables();
    benchmark::DoNotOptimize(left_.back().value());
  }

  const std::shared_ptr<UIView>& root() const { return root_; }
  // Through views: each view's leading constraint.
  const std::vector<std::shared_ptr<NSLayoutConstraint>>& leadings() const { return leadings_; }

 private:
  void addView(std::optional<std::size_t> before, std::optional<std::size_t> above) {
    auto view = addConstrained(*root_, UIView::make());
    auto left = before ? views_[*before]->trailingAnchor() : root_->leadingAnchor();
    auto top = above ? views_[*above]->bottomAnchor() : root_->topAnchor();
    leadings_.push_back(view->leadingAnchor().constraintEqualToAnchor(left, 8));
    constraints_.push_back(leadings_.back());
    constraints_.push_back(view->topAnchor().constraintEqualToAnchor(top, 8));
    constraints_.push_back(view->widthAnchor().constraintEqualToConstant(40));
    constraints_.push_back(view->heightAnchor().constraintEqualToConstant(30));
    views_.push_back(view);
  }

  void addUnknowns(std::optional<std::size_t> before, std::optional<std::size_t> above) {
    using platform::layout::Constraint;
    using platform::layout::Expression;
    Expression leftOf = before ? left_[*before] + width_[*before] : Expression(0);
    Expression topOf = above ? top_[*above] + height_[*above] : Expression(0);
    left_.emplace_back();
    top_.emplace_back();
    width_.emplace_back();
    height_.emplace_back();
    equations_.emplace_back(left_.back(), Constraint::Operator::Equal, leftOf + 8);
    equations_.emplace_back(top_.back(), Constraint::Operator::Equal, topOf + 8);
    equations_.emplace_back(width_.back(), Constraint::Operator::Equal, 40.0);
    equations_.emplace_back(height_.back(), Constraint::Operator::Equal, 30.0);
  }

  Through through_;
  // Through views.
  std::shared_ptr<UIView> root_ = UIView::make({0, 0, 100000, 100000});
  std::vector<std::shared_ptr<UIView>> views_;
  std::vector<std::shared_ptr<NSLayoutConstraint>> constraints_;
  std::vector<std::shared_ptr<NSLayoutConstraint>> leadings_;
  // On the solver alone.
  std::vector<platform::layout::Variable> left_, top_, width_, height_;
  std::vector<platform::layout::Constraint> equations_;
};

// The meshes measured: chains of 100 and 1000 views, and a 30 x 30 grid.
void meshSizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Args({100, 1})->Args({1000, 1})->Args({30, 30});
}

// The first layout of a mesh, its building untimed. Arguments: columns, rows (a chain is one
// row).
void meshFirstPass(benchmark::State& state, Through through) {
  for (auto _ : state) {
    state.PauseTiming();
    auto mesh = std::make_unique<Mesh>(static_cast<int>(state.range(0)),
                                       static_cast<int>(state.range(1)), through);
    state.ResumeTiming();
    mesh->layOut();
    state.PauseTiming();
    mesh.reset();
    state.ResumeTiming();
  }
}
void meshFirstPassThroughViews(benchmark::State& state) { meshFirstPass(state, Through::Views); }
void meshOnTheSolverAlone(benchmark::State& state) { meshFirstPass(state, Through::SolverAlone); }
BENCHMARK(meshFirstPassThroughViews)->Apply(meshSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(meshOnTheSolverAlone)->Apply(meshSizes)->Unit(benchmark::kMillisecond);

void meshPassWithNothingChanged(benchmark::State& state) {
  Mesh mesh(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), Through::Views);
  mesh.layOut();
  for (auto _ : state) {
    mesh.root()->setNeedsLayout();
    mesh.layOut();
  }
}
BENCHMARK(meshPassWithNothingChanged)->Apply(meshSizes)->Unit(benchmark::kMillisecond);

// One leading constant in the middle of the mesh changed, then a pass.
void meshPassAfterOneConstantChanged(benchmark::State& state) {
  Mesh mesh(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), Through::Views);
  mesh.layOut();
  const auto& changed = mesh.leadings()[mesh.leadings().size() / 2];
  for (auto _ : state) {
    changed->setConstant(changed->constant() == 8 ? 12 : 8);
    mesh.layOut();
  }
}
BENCHMARK(meshPassAfterOneConstantChanged)->Apply(meshSizes)->Unit(benchmark::kMillisecond);

// Adding and removing one constraint on a solver that holds `range(0)` others, a screen's worth
// of box rows whose trailing edges stay inside a 2000-point container; a required width toggled
// in the middle row. What a change costs should follow what it touches, not how much else the
// solver holds.
void solverAddAndRemoveOne(benchmark::State& state) {
  using namespace platform::layout;
  SimplexSolver solver;
  Variable containerWidth;
  solver.addConstraint(Constraint(containerWidth, Constraint::Operator::Equal, 2000.0));
  const auto rows = static_cast<int>(state.range(0) / 60);
  auto widths = addBoxRows(solver, rows, containerWidth, Constraint::Operator::LessOrEqual);
  const auto& middle = widths[widths.size() / 2];
  Constraint toggled(middle[middle.size() / 2], Constraint::Operator::Equal, 60.0);
  for (auto _ : state) {
    solver.addConstraint(toggled);
    solver.removeConstraint(toggled);
  }
}
BENCHMARK(solverAddAndRemoveOne)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Containers holding constrained views of their own, sized by what they hold: `rows` containers
// stacked down the root, each a chain of `columns` views as in a Mesh, its width and height
// following the chain. The same views as a flat Mesh of columns × rows, one level deeper.
struct NestedMesh {
  std::shared_ptr<UIView> root = UIView::make({0, 0, 100000, 100000});
  std::vector<std::shared_ptr<NSLayoutConstraint>> leadings;  // one chain's, the middle one's

  NestedMesh(int columns, int rows) {
    std::shared_ptr<UIView> above;
    for (int r = 0; r < rows; ++r) {
      auto box = addConstrained(*root, UIView::make());
      std::vector<std::shared_ptr<NSLayoutConstraint>> constraints{
          box->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
          box->topAnchor().constraintEqualToAnchor(above ? above->bottomAnchor()
                                                         : root->topAnchor()),
      };
      std::shared_ptr<UIView> previous;
      for (int c = 0; c < columns; ++c) {
        auto view = addConstrained(*box, UIView::make());
        auto left = previous ? previous->trailingAnchor() : box->leadingAnchor();
        auto leading = view->leadingAnchor().constraintEqualToAnchor(left, 8);
        if (r == rows / 2) leadings.push_back(leading);
        constraints.push_back(leading);
        constraints.push_back(view->topAnchor().constraintEqualToAnchor(box->topAnchor(), 8));
        constraints.push_back(view->widthAnchor().constraintEqualToConstant(40));
        constraints.push_back(view->heightAnchor().constraintEqualToConstant(30));
        previous = view;
      }
      constraints.push_back(
          box->trailingAnchor().constraintEqualToAnchor(previous->trailingAnchor()));
      constraints.push_back(box->bottomAnchor().constraintEqualToAnchor(previous->bottomAnchor()));
      NSLayoutConstraint::activateConstraints(constraints);
      above = box;
    }
  }
};

void nestedFirstPassThroughViews(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto mesh = std::make_unique<NestedMesh>(static_cast<int>(state.range(0)),
                                             static_cast<int>(state.range(1)));
    state.ResumeTiming();
    mesh->root->layoutIfNeeded();
    state.PauseTiming();
    mesh.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(nestedFirstPassThroughViews)->Args({30, 30})->Unit(benchmark::kMillisecond);

// One leading constant in the middle of the middle container's chain changed: that container
// grows, and the ones below it move.
void nestedPassAfterOneConstantChanged(benchmark::State& state) {
  NestedMesh mesh(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  mesh.root->layoutIfNeeded();
  auto& changed = mesh.leadings[mesh.leadings.size() / 2];
  for (auto _ : state) {
    changed->setConstant(changed->constant() == 8 ? 12 : 8);
    mesh.root->layoutIfNeeded();
  }
}
BENCHMARK(nestedPassAfterOneConstantChanged)->Args({30, 30})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
