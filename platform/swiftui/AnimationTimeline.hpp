#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/quartz/CGGeometry.hpp"
#include "platform/swiftui/Animation.hpp"
#include "platform/swiftui/AnyEquatable.hpp"
#include "platform/swiftui/AnyTransition.hpp"
#include "platform/swiftui/UnitPoint.hpp"
#include "platform/swiftui/ViewLayout.hpp"
#include "platform/swiftui/ViewRenderer.hpp"

namespace platform::swiftui {

// The animated values of a hosted view tree: for each laid-out element, a timeline from the value
// shown when a change happened to the new model value, on the platform clock.
//
// After each layout, update() compares the new tree with the one before: an element under an
// animation(_:value:) modifier whose value changed since the previous layout animates its frame,
// its opacity and (for gradients) its start and end points from what was on screen at that
// moment to the new values; other changes show at once. The renderer asks for the presentation
// value of each element at the current time. Elements are matched by identity.
//
// Views that come into the tree or leave it under such an animation run their transition
// (transition(_:), opacity by default, applied to the view up to its outermost transition
// modifier): an inserted view from the insertion's modified state to itself; a removed view becomes
// a departure, drawn where it was (presented(), flagged `departing`) while it animates to the
// removal's modified state, and dropped by the first update after its animation ends. A view
// inserted again while it departs comes back from where it is. A view is its identity and its
// kind (another kind of view in the same place is another view). Only the outermost view that comes
// or goes transitions (what is inside it comes and goes with it); rows of lazy containers come and
// go with scrolling and never transition.
class AnimationTimeline {
 public:
  // A view that left the tree and is drawn until its removal transition ends.
  struct Departure {
    PlacedView placed;                  // as it was last presented, with `departing` set
    std::string parentKey;              // the element it is drawn in
    std::size_t index = 0;              // its place among that element's children
    std::shared_ptr<const void> owner;  // keeps the nodes `placed` points into alive
  };

  // Takes the newly laid-out tree, at time `now`; `transaction` (withAnimation's) animates every
  // change of this update. `previous` is the tree presented until now (departures included) and
  // `previousOwner` what keeps its nodes alive; without it nothing departs.
  void update(const PlacedView& root, double now,
              const std::optional<Animation>& transaction = std::nullopt,
              const PlacedView* previous = nullptr,
              const std::shared_ptr<const void>& previousOwner = nullptr);

  // What to draw at `now`.
  CGRect frame(const PlacedView& element, double now) const;
  double opacity(const PlacedView& element, double modelOpacity, double now) const;
  std::pair<UnitPoint, UnitPoint> gradientPoints(const PlacedView& element, UnitPoint start,
                                                 UnitPoint end, double now) const;
  // How to draw an element that is coming in or going out at `now` (absent: as it is; an ended
  // removal is fully transparent).
  std::optional<TransitionLook> transition(const PlacedView& element, double now) const;

  // The views drawn while they leave the tree.
  const std::vector<Departure>& departures() const { return departures_; }
  // `root` with the departures put back among the children of the elements they were drawn in.
  PlacedView presented(const PlacedView& root) const;
  // When the last removal that ends will have ended (absent: none runs, or each runs for ever).
  std::optional<double> departuresEnd() const;

 private:
  template <typename T>
  struct Track {
    T from, to;
    double start = 0;
    std::optional<Animation> animation;  // absent: no animation, shows `to`
    T at(double now) const;
  };
  // An insertion or removal in progress: 0 shows the view as it is, 1 its modified state.
  struct Transition {
    std::vector<TransitionEffect> effects;
    Track<double> progress;
    bool removal = false;
    // When the removal has ended (absent: never).
    std::optional<double> end() const;
  };
  struct Values {
    Track<CGRect> frame;
    std::optional<Track<double>> opacity;
    std::optional<Track<std::pair<UnitPoint, UnitPoint>>> gradient;
  };
  // What one update collects while it walks the new tree.
  struct Pass;

  void visit(const PlacedView& element, const PlacedView* parent,
             const std::optional<Animation>& active, double now, Pass& pass);
  // The transition a view that came into the tree starts with (absent: it shows at once).
  std::optional<Transition> insertionOf(const PlacedView& element,
                                        const std::optional<Animation>& animation, double now,
                                        Pass& pass) const;
  void findRemovals(const PlacedView& element, double now, Pass& pass,
                    const std::shared_ptr<const void>& owner);
  void carryDepartures(double now, Pass& pass);
  // Keeps the values of a departure's elements, so what animated in it goes on.
  void keepValues(const PlacedView& element, Pass& pass) const;
  static std::string keyOf(const PlacedView& element);
  // The node's identity and kind: another kind at the same place is another view.
  static std::string viewKeyOf(const PlacedView& element);
  // A hash of the view key, for the sets of views every update keeps: two views sharing one only
  // go without their transitions.
  static std::size_t viewHashOf(const PlacedView& element);
  static bool isWholeNode(const PlacedView& element);
  // The level of a node whose content comes and goes: up to its outermost transition modifier
  // (what lies outside it belongs to the place the view is in), or the whole node.
  static std::size_t transitionLevel(const ViewNode& node);
  // The removal of `departure` at `now`, if it runs.
  const Transition* removalOf(const Departure& departure) const;
  static bool takesTransitions(const PlacedView& parent);

  std::map<std::string, Values> elements_;
  // Insertions and removals under way, by view (identity and kind).
  std::map<std::string, Transition> transitions_;
  std::map<std::string, AnyEquatable> watched_;
  std::unordered_set<std::size_t> views_;
  std::vector<Departure> departures_;
  bool first_ = true;
};

}  // namespace platform::swiftui
