#include "platform/uikit/AutoLayoutSolver.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/layout/SimplexSolver.hpp"

namespace platform {

namespace {

using layout::Constraint;
using layout::Expression;
using layout::Variable;
using Op = Constraint::Operator;
using Axis = UILayoutConstraintAxis;

bool hasMetric(double value) { return value >= 0; }

// What changed since a kept system last looked: constraints activated, deactivated or edited,
// and intrinsic sizes invalidated, in order. Systems read it from where they left off; when it
// has been trimmed past that point they compare everything instead.
struct ChangeLog {
  struct Change {
    const void* subject;
    bool isConstraint;                     // else a view's intrinsic size
    std::weak_ptr<const NSObject> object;  // the constraint, to tell whether it still exists
  };
  std::vector<Change> changes;
  std::uint64_t first = 0;  // the sequence number of changes[0]

  std::uint64_t end() const { return first + changes.size(); }
  void note(const void* subject, bool isConstraint, std::weak_ptr<const NSObject> object) {
    if (changes.size() >= 4096) {
      first += changes.size();
      changes.clear();
    }
    changes.push_back({subject, isConstraint, std::move(object)});
  }
};

ChangeLog& changeLog() {
  static ChangeLog log;  // main thread only, as views are
  return log;
}

// Counts changes of any view tree (a subview added, removed or reordered, a view switched to or
// from constraints): a system whose count is current still has its scope.
std::uint64_t& hierarchyGeneration() {
  static std::uint64_t generation = 0;  // main thread only
  return generation;
}

void reportToStandardError(const AutoLayoutSolver::ConstraintConflict& conflict) {
  std::string line = conflict.reason + ": " + conflict.description;
  if (!conflict.conflictDescriptions.empty()) {
    line += " (conflicts with:";
    for (const auto& d : conflict.conflictDescriptions) line += " " + d;
    line += ")";
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}

AutoLayoutSolver::DiagnosticHandler& diagnosticHandler() {
  static AutoLayoutSolver::DiagnosticHandler handler = reportToStandardError;
  return handler;
}

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
bool differs(double a, double b) { return std::abs(a - b) > 1e-6; }

// Simplex arithmetic leaves values like 221.99999999999997; snap those to the nearby 1/64 of a
// point (whole and half points among them) so that frames come out as exact as their constraints.
double snapped(double value) {
  double grid = std::round(value * 64) / 64;
  return std::abs(value - grid) < 1e-7 ? grid : value;
}

// A view's wishes about its size: its intrinsic size with hugging and compression resistance.
struct SizeWishes {
  CGSize intrinsic{-1, -1};
  UILayoutPriority hugging[2] = {0, 0};
  UILayoutPriority compression[2] = {0, 0};

  static SizeWishes of(const UIView& view) {
    SizeWishes w;
    w.intrinsic = view.intrinsicContentSize();
    for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
      w.hugging[static_cast<int>(axis)] = view.contentHuggingPriorityForAxis(axis);
      w.compression[static_cast<int>(axis)] =
          view.contentCompressionResistancePriorityForAxis(axis);
    }
    return w;
  }
  bool operator==(const SizeWishes& o) const {
    return intrinsic == o.intrinsic && std::equal(hugging, hugging + 2, o.hugging) &&
           std::equal(compression, compression + 2, o.compression);
  }
};

// The unknowns of one view of the scope. Unknowns are offsets from the frame the view had when it
// entered the system (`base`): what the constraints leave open is an offset the solver leaves
// parametric, at zero, so it keeps that value without any constraint. A view inside another view
// of the scope (`parent`) has its position relative to that one's, so that what is left open
// keeps its place in its superview when the superview moves.
struct Item {
  std::weak_ptr<UIView> handle;
  UIView* view;
  bool direct;
  const Item* parent = nullptr;  // the superview's item, for a view deeper than the root's subviews
  std::vector<Item*> children;   // the items whose superview this one is
  CGRect base;  // position: in the root's bounds, or from the parent's top left corner
  Variable left{"left"}, top{"top"}, width{"width"}, height{"height"};
  SizeWishes wishes;
  bool wishesSynced = false;
  double solvedHeightIntrinsic = -1;  // the intrinsic height the vertical wishes hold
  double heightAskedAtWidth = NAN;    // the width that intrinsic height was asked for
  std::vector<Constraint> horizontalWishes, verticalWishes;
  std::optional<CGRect> applied;                   // the frame the last pass gave a direct subview
  double appliedValues[4] = {NAN, NAN, NAN, NAN};  // the unknowns' values it was made from

  // Whether the unknowns moved since the last frame was applied.
  bool movedSinceApplied() const {
    return !applied || !same(appliedValues[0], left.value()) ||
           !same(appliedValues[1], top.value()) || !same(appliedValues[2], width.value()) ||
           !same(appliedValues[3], height.value());
  }
  void noteApplied(const CGRect& frame) {
    applied = frame;
    appliedValues[0] = left.value();
    appliedValues[1] = top.value();
    appliedValues[2] = width.value();
    appliedValues[3] = height.value();
  }

  Expression widthExpression() const { return Expression(width) + base.size.width; }
  Expression heightExpression() const { return Expression(height) + base.size.height; }
  double solvedWidth() const { return base.size.width + width.value(); }
  // The frame in the superview's bounds coordinates.
  CGRect solvedFrame() const {
    CGPoint origin = parent ? parent->view->bounds().origin : CGPoint{0, 0};
    return {snapped(origin.x + base.origin.x + left.value()),
            snapped(origin.y + base.origin.y + top.value()), std::max(0.0, snapped(solvedWidth())),
            std::max(0.0, snapped(base.size.height + height.value()))};
  }
};

// The terms of one variable summed, and those that cancel dropped: a view inside another shares
// that one's position unknowns, which cancel out of the constraints between the two.
Expression merged(Expression e) {
  const auto& given = e.terms();
  bool plain = std::none_of(given.begin(), given.end(), [&](const auto& term) {
    return term.coefficient == 0 ||
           std::count_if(given.begin(), given.end(),
                         [&](const auto& other) { return other.variable == term.variable; }) > 1;
  });
  if (plain) return e;
  std::vector<Expression::Term> terms;
  terms.reserve(e.terms().size());
  for (const auto& term : e.terms()) {
    auto same = std::find_if(terms.begin(), terms.end(),
                             [&](const auto& t) { return t.variable == term.variable; });
    if (same == terms.end()) {
      terms.push_back(term);
    } else {
      same->coefficient += term.coefficient;
    }
  }
  Expression result(e.constant());
  for (const auto& term : terms) {
    if (term.coefficient != 0) result += Expression(term.variable, term.coefficient);
  }
  return result;
}

// The constraint system of one view's scope (see AutoLayoutSolver). It is kept from pass to pass:
// each pass brings it up to date with what changed (constraints added, removed or changed,
// intrinsic sizes, the root's bounds) through the solver's incremental additions and removals.
class System {
  struct Entry;

 public:
  // `fitting`: the root's own size is free (held to a target by the caller), not its bounds.
  System(UIView& root, bool fitting)
      : root_(root), fitting_(fitting), hierarchySeen_(hierarchyGeneration()) {
    std::vector<UIView*> scope;
    collectScope(root, scope);
    for (auto* view : scope) {
      items_.push_back(Item{});
      Item& item = items_.back();
      item.handle = std::static_pointer_cast<UIView>(view->shared_from_this());
      item.view = view;
      item.direct = view->superview().get() == &root;
      item.base = {view->frame().origin, view->bounds().size};
      if (!item.direct) {
        CGPoint corner = view->superview()->bounds().origin;
        item.base.origin.x -= corner.x;
        item.base.origin.y -= corner.y;
      }
    }
    for (std::size_t i = 0; i < items_.size(); ++i) index_[items_[i].view] = i;
    for (auto& item : items_) {
      if (item.direct) {
        directs_.push_back(&item);
      } else {
        Item* parent = itemFor(item.view->superview().get());
        item.parent = parent;
        parent->children.push_back(&item);
      }
    }
    // Positions before sizes: where a constraint leaves the choice (only a trailing edge pinned),
    // the solver determines the earlier variable, so the view moves and keeps its size.
    for (const auto& item : items_) {
      solver_.declareVariable(item.left);
      solver_.declareVariable(item.top);
    }
  }

  bool empty() const { return items_.empty(); }
  UIView& root() const { return root_; }
  static bool hasScope(const UIView& root) {
    return std::any_of(root.subviews().begin(), root.subviews().end(), [](const auto& sub) {
      return !sub->translatesAutoresizingMaskIntoConstraints();
    });
  }
  const Variable& rootWidth() const { return rootWidth_; }
  const Variable& rootHeight() const { return rootHeight_; }

  // Whether this system still describes the root's scope: the same views, alive, and the direct
  // subviews where the last pass put them (a frame set by hand in between starts a new system).
  bool stillDescribes(UIView& root) {
    if (hierarchySeen_ != hierarchyGeneration()) {
      std::vector<UIView*> now;
      collectScope(root, now);
      if (now.size() != items_.size()) return false;
      for (std::size_t i = 0; i < items_.size(); ++i) {
        if (now[i] != items_[i].view || items_[i].handle.expired()) return false;
      }
      hierarchySeen_ = hierarchyGeneration();
    }
    for (const Item& item : items_) {
      if (item.applied && item.view->frame() != *item.applied) return false;
    }
    return true;
  }

  Item* itemFor(const UIView* view) {
    auto found = index_.find(view);
    return found == index_.end() ? nullptr : &items_[found->second];
  }

  // How this system's solution stands for the pass of `holder`, a view of its scope, whose
  // subviews it has solved too.
  enum class Standing {
    Current,  // nothing changed since it was solved, and holder stands where it put holder
    Behind,   // something changed since, which holder's own pass sees to
    Moved,    // a subview of holder was moved by hand since it was placed from this solution
  };
  Standing standingFor(const Item& holder) {
    for (const Item* child : holder.children) {
      if (child->applied && child->view->frame() != *child->applied) return Standing::Moved;
    }
    // A change of the tree is the root's pass to see to; other changes are caught up with here
    // (the root's next pass, which this asks for, sets its own subviews' frames from them).
    if (hierarchySeen_ != hierarchyGeneration()) return Standing::Behind;
    if (update()) {
      solve();
      unapplied_ = true;
      root_.setNeedsLayout();
    }
    for (const Item* it = &holder; it; it = it->parent) {
      if (!it->applied || it->view->frame() != *it->applied || it->movedSinceApplied()) {
        return Standing::Behind;
      }
    }
    return Standing::Current;
  }

  // Sets the frames of holder's subviews from the solution (see apply).
  bool applyInside(Item& holder) { return apply(holder.children); }

  // Holder's subviews are placed by holder's own pass for now: their frames are not this
  // system's to compare.
  static void handOver(Item& holder) {
    for (Item* child : holder.children) child->applied.reset();
  }

  // Adds `c`, made from `entry` (none: a size wish, described by `wish`). A refusal leaves it
  // out (tried again when a constraint goes away) and is reported once.
  bool add(const Constraint& c, Entry* entry = nullptr, const std::string& wish = {}) {
    try {
      solver_.addConstraint(c);
      sources_[c.id()] = entry ? Source{entry->source, {}} : Source{{}, wish};
      return true;
    } catch (const layout::SolverError& error) {
      if (entry && entry->reported) return false;
      if (entry) entry->reported = true;
      report(error, entry ? entry->source.lock() : nullptr, wish);
      return false;
    }
  }

  void report(const layout::SolverError& error, const std::shared_ptr<NSLayoutConstraint>& refused,
              const std::string& wish) {
    AutoLayoutSolver::ConstraintConflict conflict;
    conflict.constraint = refused;
    conflict.description = refused ? refused->description() : wish;
    conflict.reason = error.kind() == layout::SolverError::Kind::NonFiniteConstraint
                          ? "Refused a constraint whose constant or multiplier is not a number"
                          : "Unable to simultaneously satisfy constraints. Will attempt to "
                            "recover by breaking";
    for (const auto& other : error.conflicts()) {
      auto found = sources_.find(other.id());
      if (found == sources_.end()) continue;
      if (auto c = found->second.constraint.lock()) {
        conflict.conflicts.push_back(c);
        conflict.conflictDescriptions.push_back(c->description());
      } else if (!found->second.wish.empty()) {
        conflict.conflictDescriptions.push_back(found->second.wish);
      }
    }
    if (auto& handler = diagnosticHandler()) handler(conflict);
  }

  void remove(const Constraint& c) {
    if (solver_.hasConstraint(c)) {
      solver_.removeConstraint(c);
      sources_.erase(c.id());
      removedAny_ = true;
    }
  }

  // Brings the system up to date; false when nothing it holds changed (then the solution and the
  // frames stand as they are). Catches up with the change log where it can, so that a pass
  // after one constant changed touches that constraint alone; compares everything otherwise.
  bool update() {
    const ChangeLog& log = changeLog();
    bool full = !synced_ || seen_ < log.first;
    bool changed = full || seen_ != log.end();
    if (!full) {
      removedAny_ = false;
      full = !followPlaces(changed) || !catchUp(log);
    }
    if (full) sync();
    synced_ = true;
    seen_ = log.end();
    return changed;
  }

  // Brings the system up to date with the views' constraints and intrinsic sizes. After any
  // removal (this pass's or one before it in the same update) the constraints left out are
  // offered again.
  void sync() {
    for (auto& item : items_) syncWishes(item);
    auto collected = syncConstraints();
    if (removedAny_) {
      for (const auto& c : collected) {
        Entry& entry = entries_.at(c.get());
        if (entry.constraint && !solver_.hasConstraint(*entry.constraint)) {
          add(*entry.constraint, &entry);
        }
      }
    }
    removedAny_ = false;
  }

  // Applies the changes logged since the last pass that concern this system; false when one
  // needs everything compared (a constraint new to the scope, gone, or changed beyond its
  // constant).
  bool catchUp(const ChangeLog& log) {
    for (std::size_t i = seen_ - log.first; i < log.changes.size(); ++i) {
      const ChangeLog::Change& change = log.changes[i];
      if (!change.isConstraint && !change.subject) return false;  // compare everything
      if (!change.isConstraint) {
        if (Item* item = itemFor(static_cast<const UIView*>(change.subject))) syncWishes(*item);
        continue;
      }
      auto found = entries_.find(static_cast<const NSLayoutConstraint*>(change.subject));
      if (found == entries_.end()) {
        // New here: it matters when it is held where this system reads and names the scope.
        auto logged = change.object.lock();
        if (!logged) continue;  // gone before it was ever solved here
        auto c = std::static_pointer_cast<const NSLayoutConstraint>(logged);
        auto a = c->firstItem(), b = c->secondItem();
        if (stillHeld(*c) && ((a && itemFor(a.get())) || (b && itemFor(b.get())))) return false;
        continue;
      }
      Entry& entry = found->second;
      auto c = entry.source.lock();
      if (!c || !stillHeld(*c)) return false;
      Inputs inputs = inputsOf(*c);
      if (inputs == entry.inputs) continue;
      if (!moveInPlace(entry, *c, inputs)) return false;
    }
    return !removedAny_;
  }

  // Whether the constraint is still held where this system collects constraints from.
  bool stillHeld(const NSLayoutConstraint& c) {
    auto holder = c.holder();
    if (!holder) return false;
    if (itemFor(holder.get())) return true;
    for (auto v = &root_; v; v = v->superview().get()) {
      if (v == holder.get()) return true;
    }
    return false;
  }

  // Follows the root's bounds and the views outside the scope to where they stand now, in the
  // constraints that name them: a moved place changes only such a constraint's constant, an edit
  // of it in place. False when one needs everything compared; `changed` is set when one moved.
  bool followPlaces(bool& changed) {
    if (!fitting_ && root_.bounds() != rootBounds_) {
      if (!follow(rootDependent_, changed)) return false;
      rootBounds_ = root_.bounds();
    }
    return follow(outsideDependent_, changed);
  }

  bool follow(const std::vector<const NSLayoutConstraint*>& dependent, bool& changed) {
    for (const NSLayoutConstraint* key : dependent) {
      auto found = entries_.find(key);
      if (found == entries_.end()) return false;
      auto c = found->second.source.lock();
      if (!c) return false;
      Inputs inputs = inputsOf(*c);
      if (inputs == found->second.inputs) continue;
      changed = true;
      if (!moveInPlace(found->second, *c, inputs)) return false;
    }
    return true;
  }

  // The root's own intrinsic size, for fitting.
  void addRootWishes() {
    CGSize size = root_.intrinsicContentSize();
    rootHeightIntrinsic_ = size.height;
    addSizeWishes(rootWidth_, size.width, root_, Axis::Horizontal, rootHorizontalWishes_);
    addSizeWishes(rootHeight_, size.height, root_, Axis::Vertical, rootVerticalWishes_);
  }

  // Solves, then again while width-dependent intrinsic heights change.
  void solve() {
    solver_.updateVariables();
    for (int round = 0; round < 4; ++round) {
      bool changed = false;
      for (auto& item : items_) changed |= refreshHeight(item);
      if (fitting_) {
        changed |= refreshRootHeight();
      }
      if (!changed) break;
      solver_.updateVariables();
    }
  }

  // Sets the frames of the root's direct subviews whose unknowns moved (through setBounds, then
  // setFrame); true when that changed an intrinsic size, so that the system needs solving again.
  // The others stand where the last pass put them (stillDescribes saw to that).
  bool apply() {
    unapplied_ = false;
    return apply(directs_);
  }
  // Whether the solution changed since the root's subviews were placed from it.
  bool unapplied() const { return unapplied_; }

  bool apply(const std::vector<Item*>& items) {
    std::vector<Item*> moved;
    for (Item* item : items) {
      if (!item->movedSinceApplied()) continue;
      CGRect frame = item->solvedFrame();
      CGRect bounds = item->view->bounds();
      if (bounds.size != frame.size) item->view->setBounds({bounds.origin, frame.size});
      if (item->view->frame() != frame) item->view->setFrame(frame);
      item->noteApplied(item->view->frame());
      moved.push_back(item);
    }
    // A view given a new frame may have changed its intrinsic size without invalidating it (one
    // that takes its wrapping width from its bounds).
    for (const Item* item : moved) {
      if (!(SizeWishes::of(*item->view) == item->wishes)) return synced_ = false, true;
      CGSize forWidth = item->view->intrinsicContentSizeForWidth(item->solvedFrame().size.width);
      if (differs(forWidth.height, item->solvedHeightIntrinsic)) return true;
    }
    return false;
  }

 private:
  static void collectScope(const UIView& view, std::vector<UIView*>& scope) {
    for (const auto& sub : view.subviews()) {
      if (sub->translatesAutoresizingMaskIntoConstraints()) continue;
      scope.push_back(sub.get());
      collectScope(*sub, scope);
    }
  }

  // What a constraint's solver form depends on: its own fields and, for views outside the
  // scope, where they stand. Equal inputs give the same solver constraint.
  struct Inputs {
    const UIView* first;
    const UIView* second;
    NSLayoutAttribute firstAttribute, secondAttribute;
    NSLayoutRelation relation;
    double multiplier, constant;
    UILayoutPriority priority;
    CGRect firstPlace, secondPlace;
    bool firstMirrored, secondMirrored;  // leading and trailing right to left
    // A NaN constant or multiplier equals itself here: the constraint is refused once, not on
    // every pass.
    bool operator==(const Inputs& o) const {
      return first == o.first && second == o.second && firstAttribute == o.firstAttribute &&
             secondAttribute == o.secondAttribute && relation == o.relation &&
             same(multiplier, o.multiplier) && same(constant, o.constant) &&
             priority == o.priority && firstPlace == o.firstPlace && secondPlace == o.secondPlace &&
             firstMirrored == o.firstMirrored && secondMirrored == o.secondMirrored;
    }
  };
  struct Entry {
    std::weak_ptr<NSLayoutConstraint> source;
    Inputs inputs;
    std::optional<Constraint> constraint;
    std::uint64_t generation;  // the last pass that found the constraint
    bool reported = false;     // a refusal of it has been reported
  };

  CGRect placeOf(const UIView* view) {
    if (!view || itemFor(view)) return CGRectZero;
    if (view == &root_) return fitting_ ? CGRectZero : root_.bounds();
    return view->convertRectToView(view->bounds(), &root_);
  }

  Inputs inputsOf(const NSLayoutConstraint& c) {
    auto first = c.firstItem(), second = c.secondItem();
    return Inputs{first.get(),
                  second.get(),
                  c.firstAttribute(),
                  c.secondAttribute(),
                  c.relation(),
                  c.multiplier(),
                  c.constant(),
                  c.priority(),
                  placeOf(first.get()),
                  placeOf(second.get()),
                  mirrored(first.get(), c.firstAttribute()),
                  mirrored(second.get(), c.secondAttribute())};
  }

  static bool mirrored(const UIView* view, NSLayoutAttribute attribute) {
    return view &&
           (attribute == NSLayoutAttribute::Leading || attribute == NSLayoutAttribute::Trailing) &&
           view->effectiveUserInterfaceLayoutDirection() ==
               UIUserInterfaceLayoutDirection::RightToLeft;
  }

  // Returns the constraints found, in the order they were met.
  std::vector<std::shared_ptr<NSLayoutConstraint>> syncConstraints() {
    ++generation_;
    auto collected = collectConstraints();
    std::vector<Entry*> added;
    for (const auto& c : collected) {
      Inputs inputs = inputsOf(*c);
      auto found = entries_.find(c.get());
      if (found != entries_.end()) {
        Entry& entry = found->second;
        if (entry.source.lock() == c && entry.inputs == inputs) {
          entry.generation = generation_;
          continue;
        }
        if (entry.source.lock() == c && moveInPlace(entry, *c, inputs)) continue;
        if (entry.constraint) remove(*entry.constraint);
        entries_.erase(found);
      }
      std::optional<Constraint> now = translate(*c);
      auto& entry = entries_[c.get()];
      entry = Entry{c, inputs, now, generation_};
      if (now) added.push_back(&entry);
    }
    for (Entry* entry : inAddingOrder(added)) add(*entry->constraint, entry);
    rootDependent_.clear();
    outsideDependent_.clear();
    for (const auto& c : collected) {
      bool root = false, outside = false;
      for (const auto& item : {c->firstItem(), c->secondItem()}) {
        if (item && !itemFor(item.get())) (item.get() == &root_ ? root : outside) = true;
      }
      if (outside) {
        outsideDependent_.push_back(c.get());
      } else if (root && !fitting_) {
        rootDependent_.push_back(c.get());
      }
    }
    rootBounds_ = root_.bounds();
    // Constraints no longer active (or no longer mentioning the scope) leave the system, in the
    // order they came in, so that the result does not depend on where they sit in memory.
    std::vector<Constraint> stale;
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->second.generation == generation_) {
        ++it;
        continue;
      }
      if (it->second.constraint) stale.push_back(*it->second.constraint);
      it = entries_.erase(it);
    }
    std::sort(stale.begin(), stale.end());
    for (const auto& c : stale) remove(c);
    return collected;
  }

  // Whether two solver constraints differ in their constant alone.
  static bool sameButConstant(const Constraint& a, const Constraint& b) {
    if (a.op() != b.op() || a.strength() != b.strength()) return false;
    const auto& x = a.expression().terms();
    const auto& y = b.expression().terms();
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const auto& s, const auto& t) {
      return s.variable == t.variable && s.coefficient == t.coefficient;
    });
  }

  // A constraint whose solver form now differs from the one held only in its constant (its own
  // constant changed, or a place outside the scope it names moved) is moved in place: the solver
  // re-solves that as an edit. False, with nothing changed, when more than the constant differs.
  bool moveInPlace(Entry& entry, const NSLayoutConstraint& c, const Inputs& inputs) {
    if (!entry.constraint || !solver_.hasConstraint(*entry.constraint)) return false;
    std::optional<Constraint> now = translate(c);
    if (!now || !sameButConstant(*entry.constraint, *now)) return false;
    entry.inputs = inputs;
    entry.generation = generation_;
    double offset = now->expression().constant() - entry.constraint->expression().constant();
    try {
      solver_.setConstantOffset(*entry.constraint, offset);
    } catch (const layout::SolverError&) {
      // A contradiction, perhaps only until the other edits of this pass are in (a container's
      // edge and the chain inside it both moved): taken out and offered again once they are,
      // refused and reported then if it still contradicts them.
      remove(*entry.constraint);
      entry.constraint = now;
    }
    return true;
  }

  // The order to offer new constraints in: by priority, highest first (when two contradict, the
  // lower one gives way), and within one priority each time the constraint that leaves the
  // fewest of its unknowns undetermined by the ones before it. A chain then goes in from its
  // anchored end, each row naming the last link instead of every link still open, which keeps
  // the rows short and spares substituting each later determination into all of them.
  static std::vector<Entry*> inAddingOrder(const std::vector<Entry*>& entries) {
    std::vector<Entry*> ordered;
    ordered.reserve(entries.size());
    std::unordered_map<std::uint64_t, bool> determined;
    std::size_t begin = 0;
    while (begin < entries.size()) {
      std::size_t end = begin;
      double level = entries[begin]->constraint->strength();
      while (end < entries.size() && entries[end]->constraint->strength() == level) ++end;
      orderLevel(entries, begin, end, determined, ordered);
      begin = end;
    }
    return ordered;
  }

  static void orderLevel(const std::vector<Entry*>& entries, std::size_t begin, std::size_t end,
                         std::unordered_map<std::uint64_t, bool>& determined,
                         std::vector<Entry*>& ordered) {
    std::size_t count = end - begin;
    std::vector<std::vector<std::uint64_t>> unknowns(count);
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> users;
    std::vector<int> open(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
      for (const auto& term : entries[begin + i]->constraint->expression().terms()) {
        std::uint64_t id = term.variable.id();
        auto& list = unknowns[i];
        if (std::find(list.begin(), list.end(), id) != list.end()) continue;
        list.push_back(id);
        if (determined[id]) continue;
        ++open[i];
        users[id].push_back(i);
      }
    }
    std::set<std::pair<int, std::size_t>> queue;
    for (std::size_t i = 0; i < count; ++i) queue.emplace(open[i], i);
    while (!queue.empty()) {
      std::size_t i = queue.begin()->second;
      queue.erase(queue.begin());
      ordered.push_back(entries[begin + i]);
      open[i] = -1;
      for (std::uint64_t id : unknowns[i]) {
        bool& known = determined[id];
        if (known) continue;
        known = true;
        for (std::size_t j : users[id]) {
          if (open[j] <= 0) continue;
          queue.erase({open[j], j});
          queue.emplace(--open[j], j);
        }
      }
    }
  }

  std::vector<std::shared_ptr<NSLayoutConstraint>> collectConstraints() {
    std::vector<std::shared_ptr<NSLayoutConstraint>> taken;
    auto take = [&](const UIView& holder) {
      for (const auto& c : holder.constraints()) {
        auto a = c->firstItem(), b = c->secondItem();
        if ((a && itemFor(a.get())) || (b && itemFor(b.get()))) taken.push_back(c);
      }
    };
    for (auto v = std::static_pointer_cast<UIView>(root_.shared_from_this()); v;
         v = v->superview()) {
      take(*v);
    }
    for (const auto& item : items_) take(*item.view);
    // Required constraints first: when two contradict, the one met later is left out, and that
    // should not depend on whether a lower-priority constraint was activated between them.
    std::stable_sort(taken.begin(), taken.end(),
                     [](const auto& a, const auto& b) { return a->priority() > b->priority(); });
    return taken;
  }

  // One axis of a view in root coordinates: position and size, each a base value plus unknowns
  // (none for what is fixed): the position's are the view's and those of the items it is inside.
  struct AxisTerms {
    const Item* item = nullptr;
    const Variable* size = nullptr;
    double positionBase = 0, sizeBase = 0;
  };

  AxisTerms axisOf(const std::shared_ptr<UIView>& view, bool horizontal) {
    if (const Item* item = itemFor(view.get())) {
      AxisTerms axis{item, horizontal ? &item->width : &item->height, 0,
                     horizontal ? item->base.size.width : item->base.size.height};
      for (const Item* it = item; it; it = it->parent) {
        axis.positionBase += horizontal ? it->base.origin.x : it->base.origin.y;
      }
      return axis;
    }
    if (view.get() == &root_ && fitting_) {
      return AxisTerms{nullptr, horizontal ? &rootWidth_ : &rootHeight_, 0, 0};
    }
    // The root at its bounds; views outside the scope where they stand now.
    CGRect r =
        view.get() == &root_ ? root_.bounds() : view->convertRectToView(view->bounds(), &root_);
    return horizontal ? AxisTerms{nullptr, nullptr, r.origin.x, r.size.width}
                      : AxisTerms{nullptr, nullptr, r.origin.y, r.size.height};
  }

  // The expression of one attribute of one view in root coordinates: position × p + size × s.
  std::optional<Expression> attributeOf(const std::shared_ptr<UIView>& view,
                                        NSLayoutAttribute attribute) {
    bool horizontal = true;
    double p = 1, s = 0;
    // Right to left, leading is the right edge and trailing the left one, and both count towards
    // the left: "b.leading == a.trailing + 8" puts b 8 points left of a.
    bool mirrored =
        (attribute == NSLayoutAttribute::Leading || attribute == NSLayoutAttribute::Trailing) &&
        view->effectiveUserInterfaceLayoutDirection() ==
            UIUserInterfaceLayoutDirection::RightToLeft;
    switch (attribute) {
      case NSLayoutAttribute::Left:
        break;
      case NSLayoutAttribute::Leading:
        if (mirrored) p = -1, s = -1;
        break;
      case NSLayoutAttribute::Right:
        s = 1;
        break;
      case NSLayoutAttribute::Trailing:
        if (mirrored) {
          p = -1;
        } else {
          s = 1;
        }
        break;
      case NSLayoutAttribute::CenterX:
        s = 0.5;
        break;
      case NSLayoutAttribute::Width:
        p = 0, s = 1;
        break;
      case NSLayoutAttribute::Top:
        horizontal = false;
        break;
      case NSLayoutAttribute::Bottom:
        horizontal = false, s = 1;
        break;
      case NSLayoutAttribute::CenterY:
        horizontal = false, s = 0.5;
        break;
      case NSLayoutAttribute::Height:
        horizontal = false, p = 0, s = 1;
        break;
      case NSLayoutAttribute::NotAnAttribute:
        return std::nullopt;
    }
    AxisTerms axis = axisOf(view, horizontal);
    Expression e(p * axis.positionBase + s * axis.sizeBase);
    if (p != 0) {
      for (const Item* it = axis.item; it; it = it->parent) {
        e += Expression(horizontal ? it->left : it->top, p);
      }
    }
    if (s != 0 && axis.size) e += Expression(*axis.size, s);
    return e;
  }

  // The solver's form of a platform constraint; none when an item is gone.
  std::optional<Constraint> translate(const NSLayoutConstraint& c) {
    auto first = c.firstItem();
    if (!first) return std::nullopt;
    auto lhs = attributeOf(first, c.firstAttribute());
    if (!lhs) return std::nullopt;
    Expression rhs = c.constant();
    if (c.secondAttribute() != NSLayoutAttribute::NotAnAttribute) {
      auto second = c.secondItem();
      if (!second) return std::nullopt;
      auto other = attributeOf(second, c.secondAttribute());
      if (!other) return std::nullopt;
      rhs = *other * c.multiplier() + c.constant();
    }
    Op op = c.relation() == NSLayoutRelation::Equal             ? Op::Equal
            : c.relation() == NSLayoutRelation::LessThanOrEqual ? Op::LessOrEqual
                                                                : Op::GreaterOrEqual;
    return Constraint(merged(*lhs - rhs), op, 0.0, layout::strength::fromPriority(c.priority()));
  }

  // "size ≤ intrinsic" at the hugging priority and "size ≥ intrinsic" at the compression
  // resistance priority; the ones the solver took are appended to `kept`.
  void addSizeWishes(const Expression& size, double intrinsic, const UIView& view, Axis axis,
                     std::vector<Constraint>& kept) {
    if (!hasMetric(intrinsic)) return;
    Constraint hug(size, Op::LessOrEqual, intrinsic,
                   layout::strength::fromPriority(view.contentHuggingPriorityForAxis(axis)));
    Constraint resist(
        size, Op::GreaterOrEqual, intrinsic,
        layout::strength::fromPriority(view.contentCompressionResistancePriorityForAxis(axis)));
    char described[160];
    std::snprintf(described, sizeof described,
                  "<%s:%p intrinsic %s %g (hugging %g, compression %g)>", "UIView",
                  static_cast<const void*>(&view), axis == Axis::Horizontal ? "width" : "height",
                  intrinsic, view.contentHuggingPriorityForAxis(axis),
                  view.contentCompressionResistancePriorityForAxis(axis));
    for (const auto& c : {hug, resist}) {
      if (add(c, nullptr, described)) kept.push_back(c);
    }
  }

  void removeAll(std::vector<Constraint>& constraints) {
    for (const auto& c : constraints) remove(c);
    constraints.clear();
  }

  struct Source {
    std::weak_ptr<NSLayoutConstraint> constraint;
    std::string wish;
  };

  void syncWishes(Item& item) {
    SizeWishes now = SizeWishes::of(*item.view);
    if (item.wishesSynced && now == item.wishes) return;
    removeAll(item.horizontalWishes);
    removeAll(item.verticalWishes);
    item.wishes = now;
    item.wishesSynced = true;
    item.solvedHeightIntrinsic = now.intrinsic.height;
    item.heightAskedAtWidth = NAN;
    addSizeWishes(item.widthExpression(), now.intrinsic.width, *item.view, Axis::Horizontal,
                  item.horizontalWishes);
    addSizeWishes(item.heightExpression(), now.intrinsic.height, *item.view, Axis::Vertical,
                  item.verticalWishes);
  }

  // Replaces the vertical wishes of an item when its intrinsic height at the solved width differs
  // from the one they hold; a width it was already asked at is not asked again.
  bool refreshHeight(Item& item) {
    double width = item.solvedWidth();
    if (same(width, item.heightAskedAtWidth)) return false;
    item.heightAskedAtWidth = width;
    double forWidth = item.view->intrinsicContentSizeForWidth(width).height;
    if (!differs(forWidth, item.solvedHeightIntrinsic)) return false;
    removeAll(item.verticalWishes);
    item.solvedHeightIntrinsic = forWidth;
    addSizeWishes(item.heightExpression(), forWidth, *item.view, Axis::Vertical,
                  item.verticalWishes);
    return true;
  }

  // The same for the root of a fitting system.
  bool refreshRootHeight() {
    double forWidth = root_.intrinsicContentSizeForWidth(rootWidth_.value()).height;
    if (!differs(forWidth, rootHeightIntrinsic_)) return false;
    removeAll(rootVerticalWishes_);
    rootHeightIntrinsic_ = forWidth;
    addSizeWishes(rootHeight_, forWidth, root_, Axis::Vertical, rootVerticalWishes_);
    return true;
  }

  UIView& root_;
  bool fitting_;
  std::uint64_t hierarchySeen_;  // the tree changes the scope has been compared with
  std::vector<Item> items_;
  std::vector<Item*> directs_;  // the root's subviews
  bool unapplied_ = false;
  std::unordered_map<const UIView*, std::size_t> index_;
  std::unordered_map<const NSLayoutConstraint*, Entry> entries_;
  std::unordered_map<std::uint64_t, Source> sources_;  // by solver constraint
  // The constraints that name views outside the scope, and the others that name the root (at its
  // bounds, as they were at `rootBounds_`).
  std::vector<const NSLayoutConstraint*> outsideDependent_, rootDependent_;
  CGRect rootBounds_;
  bool synced_ = false;
  std::uint64_t seen_ = 0;  // how far the change log has been read
  std::uint64_t generation_ = 0;
  Variable rootWidth_{"width"}, rootHeight_{"height"};
  double rootHeightIntrinsic_ = -1;
  std::vector<Constraint> rootHorizontalWishes_, rootVerticalWishes_;
  bool removedAny_ = false;
  layout::SimplexSolver solver_;
};

}  // namespace

void AutoLayoutSolver::layoutSubviewsOf(UIView& view) {
  if (!view.autoLayoutSystem_ && !System::hasScope(view)) return;
  // The kept system of the nearest view above that keeps one, when its scope holds this view
  // (every view between them lays out by constraints), with this view's unknowns in it.
  auto enclosingSystem = [&view]() -> std::pair<System*, Item*> {
    if (view.translatesAutoresizingMaskIntoConstraints()) return {};
    for (auto v = view.superview(); v; v = v->superview()) {
      if (auto* system = static_cast<System*>(v->autoLayoutSystem_.get())) {
        Item* item = system->itemFor(&view);
        return {item ? system : nullptr, item};
      }
      if (v->translatesAutoresizingMaskIntoConstraints()) return {};
    }
    return {};
  };
  // A view inside the scope of a kept system was solved with it: while that solution stands, its
  // subviews take their frames from it and the view keeps no system of its own.
  // Setting the frames can change intrinsic sizes, which the enclosing system then catches up
  // with, a bounded number of times.
  if (auto [enclosing, item] = enclosingSystem(); enclosing) {
    for (int round = 0;; ++round) {
      auto standing = enclosing->standingFor(*item);
      if (standing == System::Standing::Moved) {
        // What its constraints leave open keeps the frame set by hand: the enclosing system is
        // made again from the frames as they are now at its next pass.
        enclosing->root().autoLayoutSystem_.reset();
        break;
      }
      if (standing == System::Standing::Behind || round == 3) {
        enclosing->handOver(*item);
        break;
      }
      view.autoLayoutSystem_.reset();
      if (!enclosing->applyInside(*item)) return;
    }
  }
  // Applying frames can change intrinsic sizes (a label wrapping at its new bounds): solve again
  // with them, a bounded number of times.
  for (int pass = 0; pass < 3; ++pass) {
    auto system = std::static_pointer_cast<System>(view.autoLayoutSystem_);
    if (!system && !System::hasScope(view)) return;
    if (!system || !system->stillDescribes(view)) {
      view.autoLayoutSystem_.reset();
      system = std::make_shared<System>(view, false);
      if (system->empty()) return;
      view.autoLayoutSystem_ = system;
    }
    if (!system->update() && !system->unapplied()) return;
    system->solve();
    if (!system->apply()) return;
  }
}

AutoLayoutSolver::DiagnosticHandler AutoLayoutSolver::setDiagnosticHandler(
    DiagnosticHandler handler) {
  DiagnosticHandler previous = std::move(diagnosticHandler());
  diagnosticHandler() = handler ? std::move(handler) : reportToStandardError;
  return previous;
}

void AutoLayoutSolver::constraintDidChange(const NSLayoutConstraint& constraint) {
  changeLog().note(&constraint, true, constraint.weak_from_this());
}

void AutoLayoutSolver::intrinsicSizeDidChange(const UIView& view) {
  changeLog().note(&view, false, {});
}

void AutoLayoutSolver::layoutDirectionDidChange() { changeLog().note(nullptr, false, {}); }

void AutoLayoutSolver::hierarchyDidChange() { ++hierarchyGeneration(); }

CGSize AutoLayoutSolver::fittingSizeOf(UIView& view, CGSize target,
                                       UILayoutPriority horizontalPriority,
                                       UILayoutPriority verticalPriority) {
  System system(view, true);
  system.sync();
  system.addRootWishes();
  system.add(Constraint(system.rootWidth(), Op::Equal, target.width,
                        layout::strength::fromPriority(horizontalPriority)));
  system.add(Constraint(system.rootHeight(), Op::Equal, target.height,
                        layout::strength::fromPriority(verticalPriority)));
  system.solve();
  return {std::max(0.0, snapped(system.rootWidth().value())),
          std::max(0.0, snapped(system.rootHeight().value()))};
}

}  // namespace platform
