// Auto Layout on a screen of rows (an icon, a title, a button per row, about 9 constraints and 6
// intrinsic-size wishes a row): the first layout of the screen, a pass with nothing changed, a
// pass after one constant in the middle of the vertical chain changed, and the bare solver taking
// dragged edit values. A screen of a few hundred constraints should lay out in well under a
// millisecond once solved; the first solve builds the whole tableau.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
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
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(view);
    return view;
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

// The solver alone: 20 rows of 20 boxes between the edges of a container whose width is dragged
// (each box prefers 40 points and takes at least 10; 420 constraints).
void solverDraggedContainerWidth(benchmark::State& state) {
  using namespace platform::layout;
  SimplexSolver solver;
  Variable containerWidth;
  const int rows = 20, boxes = 20;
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
    solver.addConstraint(Constraint(left[boxes - 1] + width[boxes - 1] + 8,
                                    Constraint::Operator::Equal, containerWidth));
  }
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
// A grid also chains each column's tops 8 points below the bottoms above. The same constraints
// given to the solver alone are the yardstick for the first pass through views.
struct Mesh {
  std::shared_ptr<UIView> root = UIView::make({0, 0, 100000, 100000});
  std::vector<std::shared_ptr<UIView>> views;
  std::vector<std::shared_ptr<NSLayoutConstraint>> constraints;
  std::vector<std::shared_ptr<NSLayoutConstraint>> leadings;

  Mesh(int columns, int rows) {
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        auto view = UIView::make();
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(view);
        auto left = c == 0 ? root->leadingAnchor() : views.back()->trailingAnchor();
        auto top = r == 0 ? root->topAnchor() : views[views.size() - columns]->bottomAnchor();
        leadings.push_back(view->leadingAnchor().constraintEqualToAnchor(left, 8));
        constraints.push_back(leadings.back());
        constraints.push_back(view->topAnchor().constraintEqualToAnchor(top, 8));
        constraints.push_back(view->widthAnchor().constraintEqualToConstant(40));
        constraints.push_back(view->heightAnchor().constraintEqualToConstant(30));
        views.push_back(view);
      }
    }
    NSLayoutConstraint::activateConstraints(constraints);
  }
};

// The same system as a Mesh, straight to the solver: four unknowns a view.
void solveMeshDirectly(int columns, int rows) {
  using namespace platform::layout;
  SimplexSolver solver;
  std::vector<Variable> left, top, width, height;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      std::size_t i = left.size();
      left.emplace_back();
      top.emplace_back();
      width.emplace_back();
      height.emplace_back();
      Expression leftOf = c == 0 ? Expression(0) : left[i - 1] + width[i - 1];
      Expression topOf = r == 0 ? Expression(0) : top[i - columns] + height[i - columns];
      solver.addConstraint(Constraint(left[i], Constraint::Operator::Equal, leftOf + 8));
      solver.addConstraint(Constraint(top[i], Constraint::Operator::Equal, topOf + 8));
      solver.addConstraint(Constraint(width[i], Constraint::Operator::Equal, 40.0));
      solver.addConstraint(Constraint(height[i], Constraint::Operator::Equal, 30.0));
    }
  }
  solver.updateVariables();
  benchmark::DoNotOptimize(left.back().value());
}

// Arguments: columns, rows (a chain is one row).
void meshFirstPassThroughViews(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto mesh =
        std::make_unique<Mesh>(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    state.ResumeTiming();
    mesh->root->layoutIfNeeded();
    state.PauseTiming();
    mesh.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(meshFirstPassThroughViews)
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({30, 30})
    ->Unit(benchmark::kMillisecond);

void meshOnTheSolverAlone(benchmark::State& state) {
  for (auto _ : state) {
    solveMeshDirectly(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  }
}
BENCHMARK(meshOnTheSolverAlone)
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({30, 30})
    ->Unit(benchmark::kMillisecond);

void meshPassWithNothingChanged(benchmark::State& state) {
  Mesh mesh(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  mesh.root->layoutIfNeeded();
  for (auto _ : state) {
    mesh.root->setNeedsLayout();
    mesh.root->layoutIfNeeded();
  }
}
BENCHMARK(meshPassWithNothingChanged)
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({30, 30})
    ->Unit(benchmark::kMillisecond);

// One leading constant in the middle of the mesh changed, then a pass.
void meshPassAfterOneConstantChanged(benchmark::State& state) {
  Mesh mesh(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  mesh.root->layoutIfNeeded();
  auto& changed = mesh.leadings[mesh.leadings.size() / 2];
  for (auto _ : state) {
    changed->setConstant(changed->constant() == 8 ? 12 : 8);
    mesh.root->layoutIfNeeded();
  }
}
BENCHMARK(meshPassAfterOneConstantChanged)
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({30, 30})
    ->Unit(benchmark::kMillisecond);

// Adding and removing one constraint on a solver that holds `range(0)` others, a screen's worth
// of rows: rows of 20 boxes between the edges of a container, each box 10 points or wider and
// preferring 40 (three constraints a box); a required width toggled in the middle row. What a
// change costs should follow what it touches, not how much else the solver holds.
void solverAddAndRemoveOne(benchmark::State& state) {
  using namespace platform::layout;
  SimplexSolver solver;
  const int boxes = 20;
  const auto rows = static_cast<int>(state.range(0) / (3 * boxes));
  Variable containerWidth;
  solver.addConstraint(Constraint(containerWidth, Constraint::Operator::Equal, 2000.0));
  std::vector<Variable> middle;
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
    solver.addConstraint(Constraint(left[boxes - 1] + width[boxes - 1] + 8,
                                    Constraint::Operator::LessOrEqual, containerWidth));
    if (r == rows / 2) middle = width;
  }
  Constraint toggled(middle[boxes / 2], Constraint::Operator::Equal, 60.0);
  for (auto _ : state) {
    solver.addConstraint(toggled);
    solver.removeConstraint(toggled);
  }
}
BENCHMARK(solverAddAndRemoveOne)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Containers holding constrained views of their own, sized by what they hold: `rows` containers
// stacked down the root, each a chain of `columns` views as in a Mesh, its width and height
// following the chain. The same views as a flat Mesh of columns × rows, one level deeper.
struct NestedMesh {
  std::shared_ptr<UIView> root = UIView::make({0, 0, 100000, 100000});
  std::vector<std::shared_ptr<NSLayoutConstraint>> leadings;  // one chain's, the middle one's

  NestedMesh(int columns, int rows) {
    std::shared_ptr<UIView> above;
    for (int r = 0; r < rows; ++r) {
      auto box = UIView::make();
      box->setTranslatesAutoresizingMaskIntoConstraints(false);
      root->addSubview(box);
      std::vector<std::shared_ptr<NSLayoutConstraint>> constraints{
          box->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
          box->topAnchor().constraintEqualToAnchor(above ? above->bottomAnchor()
                                                         : root->topAnchor()),
      };
      std::shared_ptr<UIView> previous;
      for (int c = 0; c < columns; ++c) {
        auto view = UIView::make();
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        box->addSubview(view);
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
