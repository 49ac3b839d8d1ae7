/*
 * Turns property changes made inside an animations block into timed tracks that are read on
 * demand. run pushes a recording, the block's changes reach record through the willChange calls,
 * and commit pairs each recorded old value with the view's model value after the block. Nothing
 * here ticks or writes to a view: the presentation getters interpolate a track at the current
 * clock reading and fall back to the model value. The recording stack and the track list are
 * shared by the whole process, and finished tracks leave the list only when a later query or
 * commit prunes it.
 */
#include "platform/uikit/UIViewAnimation.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/quartz/CAMediaTimingFunction.hpp"
#include "platform/uikit/UIView.hpp"

namespace platform {

namespace {

using Property = UIViewAnimation::Property;

// One property's value, whichever property it is.
struct Value {
  // Only the member that matches the accompanying Property carries meaning; the others may hold
  // placeholders.
  CGRect frame;
  double alpha = 1;
  std::optional<UIColor> color;
};

struct Change {
  std::weak_ptr<UIView> view;
  // Identity for comparisons without locking the weak pointer; it is not dereferenced.
  const UIView* key;
  Property property;
  Value before;
};

struct Track {
  std::weak_ptr<UIView> view;
  const UIView* key;
  Property property;
  Value from;
  Value to;
  // Clock reading in seconds with the delay already added, so a waiting track has a start in the
  // future.
  double start;
  double duration;
  std::shared_ptr<CAMediaTimingFunction> curve;
};

// Blocks being recorded (an animations block may start another animation) and running tracks.
// Main thread only, like the views.
std::vector<std::vector<Change>>& recordings() {
  static std::vector<std::vector<Change>> stack;
  return stack;
}

std::vector<Track>& tracks() {
  static std::vector<Track> all;
  return all;
}

// Animations measure durations: the monotonic reading, on which run-loop deadlines are set too.
double now() { return Clock::current()->monotonicNow(); }

std::shared_ptr<CAMediaTimingFunction> curveFor(UIViewAnimationOptions options) {
  // Keeps bits 16 and 17 only, so transition bits from 20 up do not disturb the choice: 2 << 16
  // shifts down to 2, ease out.
  switch ((options >> 16) & 0x3) {
    case 1:
      return CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseIn);
    case 2:
      return CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseOut);
    case 3:
      return CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionLinear);
    default:
      return CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseInEaseOut);
  }
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

UIColor lerp(const std::optional<UIColor>& a, const std::optional<UIColor>& b, double t) {
  // An absent colour is clear: it fades in or out.
  UIColor::RGBA from = a ? a->getRed().value_or(UIColor::RGBA{}) : UIColor::RGBA{};
  UIColor::RGBA to = b ? b->getRed().value_or(UIColor::RGBA{}) : UIColor::RGBA{};
  return UIColor::colorWithRed(lerp(from.red, to.red, t), lerp(from.green, to.green, t),
                               lerp(from.blue, to.blue, t), lerp(from.alpha, to.alpha, t));
}

Value modelValue(const UIView& view) {
  return {view.frame(), view.alpha(), view.backgroundColor()};
}

bool sameValue(Property property, const Value& a, const Value& b) {
  switch (property) {
    case Property::Frame:
      return a.frame == b.frame;
    case Property::Alpha:
      return a.alpha == b.alpha;
    case Property::BackgroundColor:
      return a.color == b.color;
  }
  return true;
}

// The fraction of the track's change made at `time`, paced by its curve.
double progress(const Track& track, double time) {
  // During the delay the fraction stays 0, so the screen keeps showing the old value although the
  // model already has the new one.
  if (time <= track.start) return 0;
  if (track.duration <= 0 || time >= track.start + track.duration) return 1;
  double fraction = (time - track.start) / track.duration;
  return track.curve ? track.curve->valueAtFraction(fraction) : fraction;
}

Value interpolate(const Track& track, double time) {
  double t = progress(track, time);
  Value v = track.to;
  switch (track.property) {
    case Property::Frame: {
      const CGRect &a = track.from.frame, &b = track.to.frame;
      v.frame = {lerp(a.origin.x, b.origin.x, t), lerp(a.origin.y, b.origin.y, t),
                 lerp(a.size.width, b.size.width, t), lerp(a.size.height, b.size.height, t)};
      break;
    }
    case Property::Alpha:
      v.alpha = lerp(track.from.alpha, track.to.alpha, t);
      break;
    case Property::BackgroundColor:
      // At the end v keeps the exact target copied above, so an absent target colour stays absent
      // instead of becoming a mixed colour.
      if (t < 1) v.color = lerp(track.from.color, track.to.color, t);
      break;
  }
  return v;
}

void pruneFinished(double time) {
  std::erase_if(tracks(), [time](const Track& t) {
    return t.view.expired() || time >= t.start + std::max(0.0, t.duration);
  });
}

const Track* runningTrack(const UIView& view, Property property) {
  // Pruning first also drops tracks of destroyed views, so a new view at a reused address cannot
  // match an old key. The returned pointer refers into the vector and holds only until the track
  // list next changes.
  pruneFinished(now());
  for (const auto& t : tracks()) {
    if (t.key == &view && t.property == property) return &t;
  }
  return nullptr;
}

void record(UIView& view, Property property, const Value& before) {
  auto& stack = recordings();
  // Outside a block nothing is recorded and the change shows at once.
  if (stack.empty()) return;
  auto& changes = stack.back();
  for (const auto& c : changes) {
    if (c.key == &view && c.property == property) return;  // keep the first value
  }
  // Needs a view already owned by a shared_ptr; shared_from_this throws otherwise.
  auto shared = std::static_pointer_cast<UIView>(view.shared_from_this());
  changes.push_back({shared, &view, property, before});
}

void commit(std::vector<Change> changes, double start, double duration,
            const std::shared_ptr<CAMediaTimingFunction>& curve) {
  double time = now();
  for (auto& c : changes) {
    auto view = c.view.lock();
    if (!view) continue;
    Value to = modelValue(*view);
    // A property set back to its first value within the block gets no track, and one already
    // running for it carries on.
    if (sameValue(c.property, c.before, to)) continue;
    Value from = c.before;
    // Animating a property again starts where the screen shows it now.
    if (const Track* running = runningTrack(*view, c.property)) from = interpolate(*running, time);
    std::erase_if(tracks(),
                  [&](const Track& t) { return t.key == view.get() && t.property == c.property; });
    tracks().push_back({view, view.get(), c.property, from, to, start, duration, curve});
  }
}

}  // namespace

void UIViewAnimation::run(double duration, double delay, UIViewAnimationOptions options,
                          const std::function<void()>& animations,
                          std::function<void(bool)> completion) {
  if (!std::isfinite(duration) || duration < 0) duration = 0;
  if (!std::isfinite(delay) || delay < 0) delay = 0;
  // Each block records into its own entry, so a nested run commits its changes with its own
  // duration and curve. It pops its entry before returning, which leaves this one at the back
  // again.
  recordings().emplace_back();
  if (animations) animations();
  std::vector<Change> changes = std::move(recordings().back());
  recordings().pop_back();
  double start = now() + delay;
  // With a duration of 0 the recorded changes are dropped without tracks: the new values show
  // immediately, and a delay then postpones only the completion.
  if (duration > 0) commit(std::move(changes), start, duration, curveFor(options));
  if (!completion) return;
  auto finish = [completion = std::move(completion)] { completion(true); };
  if (duration > 0 || delay > 0) {
    // The completion is tied to the time, not to the tracks, so it still runs when nothing changed
    // or when a later animation replaced them. A delay of 0.5 and a duration of 2 put it 2.5
    // seconds after the block returned.
    RunLoop::main().performAtUptime(start + duration, std::move(finish));
  } else {
    RunLoop::main().perform(std::move(finish));
  }
}

bool UIViewAnimation::isRecording() { return !recordings().empty(); }

void UIViewAnimation::willChangeFrame(UIView& view, const CGRect& before) {
  record(view, Property::Frame, {before, 1, std::nullopt});
}

void UIViewAnimation::willChangeAlpha(UIView& view, double before) {
  record(view, Property::Alpha, {CGRectZero, before, std::nullopt});
}

void UIViewAnimation::willChangeBackgroundColor(UIView& view,
                                                const std::optional<UIColor>& before) {
  record(view, Property::BackgroundColor, {CGRectZero, 1, before});
}

CGRect UIViewAnimation::presentationFrame(const UIView& view) {
  const Track* track = runningTrack(view, Property::Frame);
  // The clock is read again after the lookup; if the end passes in between, progress gives 1 and
  // the result is the target.
  return track ? interpolate(*track, now()).frame : view.frame();
}

double UIViewAnimation::presentationAlpha(const UIView& view) {
  const Track* track = runningTrack(view, Property::Alpha);
  return track ? interpolate(*track, now()).alpha : view.alpha();
}

std::optional<UIColor> UIViewAnimation::presentationBackgroundColor(const UIView& view) {
  const Track* track = runningTrack(view, Property::BackgroundColor);
  return track ? interpolate(*track, now()).color : view.backgroundColor();
}

bool UIViewAnimation::isAnimating(const UIView& view) {
  // A track still waiting out its delay counts as animating, since only ended tracks and those of
  // destroyed views are pruned.
  pruneFinished(now());
  return std::any_of(tracks().begin(), tracks().end(),
                     [&view](const Track& t) { return t.key == &view; });
}

}  // namespace platform
