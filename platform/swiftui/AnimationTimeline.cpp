/*
 * Works out what to show while one laid-out view tree gives way to the next. An update walks the
 * new tree, starts or continues a track for each frame, opacity and gradient, and gives views that
 * come or go a transition; views that leave are kept as departures until their removal ends. Each
 * update builds its results in a Pass while reading the previous state, and swaps them in only at
 * the end. Between updates, presented puts the departing views back into a copy of the tree, and
 * the other queries sample tracks and transitions at a given time.
 */
#include "platform/swiftui/AnimationTimeline.hpp"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "platform/quartz/CAAnimation.hpp"
#include "platform/swiftui/LinearGradient.hpp"
#include "platform/swiftui/NodeModifiers.hpp"

namespace platform::swiftui {

namespace {

// Every animated value goes through quartz's one interpolation, as layer animations do.
double mix(double a, double b, double t) {
  return std::get<double>(interpolateAnimationValue(a, b, t));
}

CGPoint mix(const CGPoint& a, const CGPoint& b, double t) {
  return std::get<CGPoint>(interpolateAnimationValue(a, b, t));
}

CGRect mix(const CGRect& a, const CGRect& b, double t) {
  return std::get<CGRect>(interpolateAnimationValue(a, b, t));
}

std::pair<UnitPoint, UnitPoint> mix(const std::pair<UnitPoint, UnitPoint>& a,
                                    const std::pair<UnitPoint, UnitPoint>& b, double t) {
  CGPoint start = mix(CGPoint{a.first.x, a.first.y}, CGPoint{b.first.x, b.first.y}, t);
  CGPoint end = mix(CGPoint{a.second.x, a.second.y}, CGPoint{b.second.x, b.second.y}, t);
  return {{start.x, start.y}, {end.x, end.y}};
}

// Clock readings and sums of durations differ in their last bits: a removal that ends within this
// of now has ended.
constexpr double kEndTolerance = 1e-6;

// The level just above a node's outermost transition modifier (0: it has none).
std::size_t outermostTransitionLevel(const ViewNode& node) {
  // Searches from the outside in. The result is the modifier's index plus one: with three
  // modifiers and a transition at index 1, it is 2.
  for (std::size_t level = node.modifiers.size(); level > 0; --level) {
    if (dynamic_cast<const TransitionModifier*>(node.modifiers[level - 1].get())) return level;
  }
  return 0;
}

// The transition a node comes and goes with: its outermost one, opacity by default.
AnyTransition transitionOf(const ViewNode& node) {
  std::size_t level = outermostTransitionLevel(node);
  if (level == 0) return AnyTransition::opacity();
  // The static cast relies on outermostTransitionLevel having checked this modifier's type
  // dynamically.
  return static_cast<const TransitionModifier&>(*node.modifiers[level - 1]).transition;
}

// Where the modified state moves a view of `frame`: beyond `edge` by its own size.
CGPoint moveOffset(Edge edge, const CGRect& frame, LayoutDirection direction) {
  // The sign of x that points to the leading edge. A view 100 wide moves to x -100 for leading in
  // left-to-right layout, and to +100 in right-to-left.
  double towardsLeading = direction == LayoutDirection::rightToLeft ? 1 : -1;
  switch (edge) {
    case Edge::leading:
      return {towardsLeading * frame.size.width, 0};
    case Edge::trailing:
      return {-towardsLeading * frame.size.width, 0};
    case Edge::top:
      return {0, -frame.size.height};
    case Edge::bottom:
      return {0, frame.size.height};
  }
  return {0, 0};
}

}  // namespace

template <typename T>
T AnimationTimeline::Track<T>::at(double now) const {
  // A track without an animation is at rest on its target, whatever from and start hold.
  if (!animation) return to;
  return mix(from, to, animation->progress(now - start));
}

std::optional<double> AnimationTimeline::Transition::end() const {
  // No animation means it ends where it starts; an endless animation has no end, so the result is
  // absent.
  if (!progress.animation) return progress.start;
  auto total = progress.animation->totalDuration();
  if (!total) return std::nullopt;
  return progress.start + *total;
}

// The state one update builds up. The first members replace the timeline's own at the end;
// childAnimation and returned serve only to pass findings from visit to the later steps.
struct AnimationTimeline::Pass {
  std::map<std::string, Values> next;
  std::map<std::string, Transition> transitions;
  std::map<std::string, AnyEquatable> values;
  // The views of the new tree (their viewHashOf).
  std::unordered_set<std::size_t> views;
  // The elements of the new tree whose children's changes animate, with the animation.
  std::unordered_map<std::string, Animation> childAnimation;
  std::vector<Departure> departures;
  // Departing views that came back in this update.
  std::set<std::string> returned;
};

std::string AnimationTimeline::keyOf(const PlacedView& element) {
  // Level and role are part of the key because one node is placed as several elements, and each
  // needs its own tracks.
  return element.node->identity + "|" + element.node->kind + "|" + std::to_string(element.level) +
         "|" + std::to_string(static_cast<int>(element.role));
}

std::string AnimationTimeline::viewKeyOf(const PlacedView& element) {
  // Leaves out level and role, so a transition stored for the whole node can be found from
  // whichever of its levels draws it.
  return element.node->identity + "|" + element.node->kind;
}

std::size_t AnimationTimeline::viewHashOf(const PlacedView& element) {
  std::size_t identity = std::hash<std::string>()(element.node->identity);
  std::size_t kind = std::hash<std::string>()(element.node->kind);
  // Combines the two hashes unevenly, so identity and kind do not simply cancel out when their
  // hashes are equal. It spares building a key string for each membership test.
  return identity ^ (kind + 0x9e3779b97f4a7c15ULL + (identity << 6) + (identity >> 2));
}

bool AnimationTimeline::isWholeNode(const PlacedView& element) {
  // Level 0 is the node's bare content and the highest level has every modifier applied, so this
  // picks one element to stand for the view when it comes or goes.
  return element.node && element.level == element.node->modifiers.size();
}

std::size_t AnimationTimeline::transitionLevel(const ViewNode& node) {
  std::size_t level = outermostTransitionLevel(node);
  // Without a transition modifier the default fade applies to the node with all its modifiers.
  return level == 0 ? node.modifiers.size() : level;
}

const AnimationTimeline::Transition* AnimationTimeline::removalOf(
    const Departure& departure) const {
  auto found = transitions_.find(viewKeyOf(departure.placed));
  // An entry under the same key may be an insertion, which does not count. The pointer refers into
  // transitions_ and must not be kept past the update that replaces that map.
  return found == transitions_.end() || !found->second.removal ? nullptr : &found->second;
}

bool AnimationTimeline::takesTransitions(const PlacedView& parent) {
  // Direct children of a lazy node's bare content come and go at once, with no transition.
  return !(parent.level == 0 && parent.node->lazy);
}

void AnimationTimeline::update(const PlacedView& root, double now,
                               const std::optional<Animation>& transaction,
                               const PlacedView* previous,
                               const std::shared_ptr<const void>& previousOwner) {
  Pass pass;
  visit(root, nullptr, transaction, now, pass);
  // Has to run before findRemovals, whose keepValues adds the keys of leaving parents to
  // pass.next. A departure inside such a parent would then pass the parent test and be carried
  // separately, although the parent's kept copy may already contain it.
  carryDepartures(now, pass);
  // Without an animation anywhere, whatever left the tree went at once.
  if (previous && previousOwner && !first_ && !pass.childAnimation.empty()) {
    findRemovals(*previous, now, pass, previousOwner);
  }
  // Only now may the old state go: the steps above compare against elements_, transitions_,
  // watched_, views_ and departures_.
  elements_ = std::move(pass.next);
  transitions_ = std::move(pass.transitions);
  watched_ = std::move(pass.values);
  views_ = std::move(pass.views);
  departures_ = std::move(pass.departures);
  first_ = false;
}

void AnimationTimeline::visit(const PlacedView& element, const PlacedView* parent,
                              const std::optional<Animation>& active, double now, Pass& pass) {
  if (!element.node) return;
  std::string key = keyOf(element);
  std::optional<Animation> animation = active;
  if (const auto* animated = dynamic_cast<const AnimationModifier*>(element.modifier())) {
    auto previous = watched_.find(key);
    // The first update and a modifier seen for the first time have no earlier value, so they count
    // as unchanged and keep the animation passed in from outside.
    bool changed = !first_ && previous != watched_.end() && !(previous->second == animated->value);
    if (changed) animation = animated->animation;
    pass.values[key] = animated->value;
  }

  auto before = elements_.find(key);
  Values current;
  // A new track starts from what is on screen now, so a change during an animation continues
  // smoothly from where it was.
  auto start = [&](auto& track, const auto& shown, const auto& model, const auto* old) {
    // Suppose x runs linearly from 0 to 100 and shows 40 when the target becomes 200. With an
    // animation the new track runs from 40 to 200; without one it jumps to 200. An element with no
    // old track also starts at rest on its target.
    track.to = model;
    if (old && animation && !(shown == model)) {
      track.from = shown;
      track.start = now;
      track.animation = animation;
    } else if (old && old->animation && old->to == model) {
      track = *old;  // unchanged target: a running animation goes on
    } else {
      track.from = model;
      track.animation.reset();
    }
  };
  const Values* old = before == elements_.end() ? nullptr : &before->second;
  start(current.frame, old ? old->frame.at(now) : element.frame, element.frame,
        old ? &old->frame : nullptr);
  if (const auto* opacity = dynamic_cast<const OpacityModifier*>(element.modifier())) {
    current.opacity.emplace();
    const Track<double>* oldTrack = old && old->opacity ? &*old->opacity : nullptr;
    start(*current.opacity, oldTrack ? oldTrack->at(now) : opacity->opacity, opacity->opacity,
          oldTrack);
  }
  // A gradient belongs to the node's own content, so only the innermost level tracks its points.
  if (element.level == 0) {
    if (const auto* gradient = element.node->sourceAs<LinearGradient>()) {
      current.gradient.emplace();
      std::pair<UnitPoint, UnitPoint> model{gradient->startPoint(), gradient->endPoint()};
      const auto* oldTrack = old && old->gradient ? &*old->gradient : nullptr;
      start(*current.gradient, oldTrack ? oldTrack->at(now) : model, model, oldTrack);
    }
  }
  if (isWholeNode(element)) {
    std::size_t view = viewHashOf(element);
    pass.views.insert(view);
    if (parent && takesTransitions(*parent)) {
      // An insertion under way goes on; a view new under a parent that was there comes in.
      if (!transitions_.empty()) {
        auto running = transitions_.find(viewKeyOf(element));
        // An insertion's progress falls from 1, fully changed, to 0, the normal look. Once it
        // reads 0 there is nothing left to show and the entry is not carried over.
        if (running != transitions_.end() && !running->second.removal &&
            running->second.progress.at(now) > 0) {
          pass.transitions.emplace(running->first, running->second);
        }
      }
      // Requiring the parent to have been there means that when a whole subtree is new, its top
      // view alone comes in and the views inside simply ride along.
      if (!first_ && !views_.count(view) && views_.count(viewHashOf(*parent))) {
        if (auto insertion = insertionOf(element, active, now, pass)) {
          pass.transitions.insert_or_assign(viewKeyOf(element), *insertion);
        }
      }
    }
  }
  // Recorded for findRemovals, which looks up the parent of a missing view by this key. It must
  // come before the next line, which moves the key away.
  if (animation) pass.childAnimation.emplace(key, *animation);
  pass.next.emplace(std::move(key), std::move(current));
  // Children get the animation chosen here, so a changed animation modifier governs everything
  // inside it until a deeper one changes too.
  for (const auto& child : element.children) visit(child, &element, animation, now, pass);
}

std::optional<AnimationTimeline::Transition> AnimationTimeline::insertionOf(
    const PlacedView& element, const std::optional<Animation>& animation, double now,
    Pass& pass) const {
  std::string view = viewKeyOf(element);
  auto departed = std::find_if(departures_.begin(), departures_.end(),
                               [&](const Departure& d) { return viewKeyOf(d.placed) == view; });
  if (departed != departures_.end()) {
    // Back while it departs: from where its removal has brought it, along the same changes.
    pass.returned.insert(view);
    // Marked as returned even when no animation follows, so carryDepartures drops the old copy. If
    // the removal had reached 0.3, the insertion runs from 0.3 back to 0 with the removal's
    // effects, and the view does not jump.
    const Transition* leaving = removalOf(*departed);
    if (!animation || !leaving) return std::nullopt;
    return Transition{leaving->effects, {leaving->progress.at(now), 0, now, animation}, false};
  }
  if (!animation) return std::nullopt;
  auto effects = transitionOf(*element.node).insertion();
  if (effects.empty()) return std::nullopt;
  return Transition{std::move(effects), {1, 0, now, animation}, false};
}

void AnimationTimeline::findRemovals(const PlacedView& element, double now, Pass& pass,
                                     const std::shared_ptr<const void>& owner) {
  // Walks the previous tree and stops at departing views, which carryDepartures and keepValues
  // deal with.
  if (!element.node || element.departing) return;
  for (std::size_t i = 0; i < element.children.size(); ++i) {
    const PlacedView& child = element.children[i];
    if (!child.node || child.departing) continue;
    // Modifier levels and views that still exist are only passed through, looking for missing
    // views further in. A missing view is not searched, since it leaves as one piece with its
    // contents.
    if (!isWholeNode(child) || pass.views.count(viewHashOf(child))) {
      findRemovals(child, now, pass, owner);
      continue;
    }
    // Gone from the new tree: without an animation where it was, or without a change to show,
    // it goes at once.
    auto animation = pass.childAnimation.find(keyOf(element));
    if (!takesTransitions(element) || animation == pass.childAnimation.end()) continue;
    auto effects = transitionOf(*child.node).removal();
    if (effects.empty()) continue;
    // Leaving while it comes in along the same changes: it turns back from where it is.
    double from = 0;
    auto coming = transitions_.find(viewKeyOf(child));
    // Progress can be taken over only between equal effects. An insertion at 0.6 then becomes a
    // removal from 0.6 to 1; with different effects the removal starts at 0.
    if (coming != transitions_.end() && !coming->second.removal &&
        coming->second.effects == effects) {
      from = coming->second.progress.at(now);
    }
    // Stores a copy of the child with its position among the old siblings, for presented to put it
    // back. Holding the owner keeps what it refers to alive as long as the departure lasts.
    Departure departure{child, keyOf(element), i, owner};
    departure.placed.departing = true;
    keepValues(departure.placed, pass);
    // Assignment is needed here: the copy is already flagged as departing, so keepValues may have
    // just stored this view's earlier insertion under the same key.
    pass.transitions.insert_or_assign(
        viewKeyOf(child), Transition{std::move(effects), {from, 1, now, animation->second}, true});
    pass.departures.push_back(std::move(departure));
  }
}

void AnimationTimeline::carryDepartures(double now, Pass& pass) {
  for (const auto& departure : departures_) {
    std::string view = viewKeyOf(departure.placed);
    // A view found again in the new tree must not be drawn a second time, even if it now has
    // another parent.
    if (pass.returned.count(view) || pass.views.count(viewHashOf(departure.placed))) continue;
    if (!pass.next.count(departure.parentKey)) continue;  // where it was drawn is gone too
    const Transition* removal = removalOf(departure);
    if (!removal) continue;
    auto end = removal->end();
    // A removal that has run its time is dropped by not being copied to the pass. One without an
    // end stays until the view returns or its parent goes.
    if (end && now >= *end - kEndTolerance) continue;
    keepValues(departure.placed, pass);
    pass.transitions.insert_or_assign(view, *removal);
    pass.departures.push_back(departure);
  }
}

void AnimationTimeline::keepValues(const PlacedView& element, Pass& pass) const {
  if (!element.node) return;
  std::string key = keyOf(element);
  auto found = elements_.find(key);
  // Tracks that are not copied vanish when pass.next replaces elements_, and a frame still moving
  // inside the leaving view would jump to its final place. Emplace leaves entries from the new
  // tree untouched.
  if (found != elements_.end()) pass.next.emplace(key, found->second);
  // A view leaving inside one that now leaves too goes on leaving as it was.
  if (element.departing) {
    auto leaving = transitions_.find(viewKeyOf(element));
    if (leaving != transitions_.end()) pass.transitions.emplace(leaving->first, leaving->second);
  }
  for (const auto& child : element.children) keepValues(child, pass);
}

PlacedView AnimationTimeline::presented(const PlacedView& root) const {
  PlacedView tree = root;
  std::vector<const Departure*> order;
  for (const auto& departure : departures_) order.push_back(&departure);
  // Low positions go in first so that later ones count from the right siblings. If A and C leave A
  // B C D, the new children are B D: A at 0 gives A B D, then C at 2 gives A B C D. The other way
  // round would end as A B D C.
  std::stable_sort(order.begin(), order.end(),
                   [](const Departure* a, const Departure* b) { return a->index < b->index; });
  std::function<PlacedView*(PlacedView&, const std::string&)> find =
      [&](PlacedView& element, const std::string& key) -> PlacedView* {
    if (element.node && keyOf(element) == key) return &element;
    for (auto& child : element.children) {
      if (PlacedView* found = find(child, key)) return found;
    }
    return nullptr;
  };
  for (const Departure* departure : order) {
    // Looked up afresh each time, because inserting into a children vector can move elements and
    // leave earlier pointers dangling.
    PlacedView* parent = find(tree, departure->parentKey);
    if (!parent) continue;
    // The new parent may have fewer children than the old one had; the position is then clamped to
    // the end.
    std::size_t at = std::min(departure->index, parent->children.size());
    parent->children.insert(parent->children.begin() + static_cast<std::ptrdiff_t>(at),
                            departure->placed);
  }
  return tree;
}

std::optional<double> AnimationTimeline::departuresEnd() const {
  std::optional<double> last;
  for (const auto& departure : departures_) {
    const Transition* removal = removalOf(departure);
    if (!removal) continue;
    // Endless removals are skipped, so the result is the latest finite end, and absent when there
    // is none.
    if (auto end = removal->end()) last = std::max(last.value_or(*end), *end);
  }
  return last;
}

CGRect AnimationTimeline::frame(const PlacedView& element, double now) const {
  auto found = elements_.find(keyOf(element));
  if (found == elements_.end()) return element.frame;
  // The track belongs to this layout's element only when it ends at the element's frame.
  if (!(found->second.frame.to == element.frame)) return element.frame;
  return found->second.frame.at(now);
}

double AnimationTimeline::opacity(const PlacedView& element, double modelOpacity,
                                  double now) const {
  auto found = elements_.find(keyOf(element));
  // Falls back to the caller's value for elements the last update did not see or that had no
  // opacity modifier then.
  if (found == elements_.end() || !found->second.opacity) return modelOpacity;
  return found->second.opacity->at(now);
}

std::pair<UnitPoint, UnitPoint> AnimationTimeline::gradientPoints(const PlacedView& element,
                                                                  UnitPoint start, UnitPoint end,
                                                                  double now) const {
  auto found = elements_.find(keyOf(element));
  if (found == elements_.end() || !found->second.gradient) return {start, end};
  return found->second.gradient->at(now);
}

std::optional<TransitionLook> AnimationTimeline::transition(const PlacedView& element,
                                                            double now) const {
  // One level of each node answers, so the look is applied once; modifiers outside the transition
  // modifier are not part of it.
  if (transitions_.empty() || !element.node || element.level != transitionLevel(*element.node)) {
    return std::nullopt;
  }
  auto found = transitions_.find(viewKeyOf(element));
  if (found == transitions_.end()) return std::nullopt;
  const Transition& transition = found->second;
  if (transition.removal) {
    auto end = transition.end();
    // An ended removal stays in transitions_ until the next update, so it is reported as fully
    // transparent; otherwise the view could show again at the end of its animation.
    if (end && now >= *end - kEndTolerance)
      return TransitionLook{.opacity = 0, .scale = 1, .translation = {0, 0}};
  }
  double progress = transition.progress.at(now);
  if (progress == 0) return std::nullopt;
  // Uses the frame shown at this moment, so moves and anchors follow a view whose frame is itself
  // animating.
  CGRect frame = this->frame(element, now);
  // Each change applies to the picture the ones before it made; anchors stay in the laid-out
  // frame.
  TransitionLook look;
  for (const auto& effect : transition.effects) {
    switch (effect.kind) {
      case TransitionEffect::Kind::opacity:
        look.opacity *= mix(1.0, 0.0, progress);
        break;
      case TransitionEffect::Kind::move: {
        CGPoint by =
            mix(CGPoint{0, 0}, moveOffset(effect.edge, frame, element.direction), progress);
        look.translation = {look.translation.x + by.x, look.translation.y + by.y};
        break;
      }
      case TransitionEffect::Kind::scale: {
        double factor = mix(1.0, effect.scale, progress);
        CGPoint anchor{frame.origin.x + effect.anchor.x * frame.size.width,
                       frame.origin.y + effect.anchor.y * frame.size.height};
        look.scale *= factor;
        // Scaling about the anchor also scales the shift made so far. With factor 0.5, anchor x
        // 100 and an earlier shift of 20, the new shift is 10 + 50 = 60: the point at 100, already
        // moved to 120, lands at 110, halfway back to the anchor.
        look.translation = {factor * look.translation.x + (1 - factor) * anchor.x,
                            factor * look.translation.y + (1 - factor) * anchor.y};
        break;
      }
    }
  }
  return look;
}

}  // namespace platform::swiftui
