#include "platform/swiftui/AnimationTimeline.hpp"

#include "platform/quartz/CAAnimation.hpp"

#include "platform/swiftui/LinearGradient.hpp"
#include "platform/swiftui/NodeModifiers.hpp"

namespace platform::swiftui {

namespace {

// Every animated value goes through quartz's one interpolation, as layer animations do.
double mix(double a, double b, double t) {
  return std::get<double>(interpolateAnimationValue(a, b, t));
}

CGRect mix(const CGRect& a, const CGRect& b, double t) {
  return std::get<CGRect>(interpolateAnimationValue(a, b, t));
}

std::pair<UnitPoint, UnitPoint> mix(const std::pair<UnitPoint, UnitPoint>& a,
                                    const std::pair<UnitPoint, UnitPoint>& b, double t) {
  CGPoint start = std::get<CGPoint>(
      interpolateAnimationValue(CGPoint{a.first.x, a.first.y}, CGPoint{b.first.x, b.first.y}, t));
  CGPoint end = std::get<CGPoint>(interpolateAnimationValue(CGPoint{a.second.x, a.second.y},
                                                            CGPoint{b.second.x, b.second.y}, t));
  return {{start.x, start.y}, {end.x, end.y}};
}

}  // namespace

template <typename T>
T AnimationTimeline::Track<T>::at(double now) const {
  if (!animation) return to;
  return mix(from, to, animation->progress(now - start));
}

std::string AnimationTimeline::keyOf(const PlacedView& element) {
  return element.node->identity + "|" + std::to_string(element.level) + "|" +
         std::to_string(static_cast<int>(element.role));
}

void AnimationTimeline::update(const PlacedView& root, double now,
                               const std::optional<Animation>& transaction) {
  std::map<std::string, Values> next;
  std::map<std::string, AnyEquatable> values;
  visit(root, transaction, now, next, values);
  elements_ = std::move(next);
  watched_ = std::move(values);
  first_ = false;
}

void AnimationTimeline::visit(const PlacedView& element, const std::optional<Animation>& active,
                              double now, std::map<std::string, Values>& next,
                              std::map<std::string, AnyEquatable>& values) {
  if (!element.node) return;
  std::string key = keyOf(element);
  std::optional<Animation> animation = active;
  if (const auto* animated = dynamic_cast<const AnimationModifier*>(element.modifier())) {
    auto previous = watched_.find(key);
    bool changed = !first_ && previous != watched_.end() && !(previous->second == animated->value);
    if (changed) animation = animated->animation;
    values[key] = animated->value;
  }

  auto before = elements_.find(key);
  Values current;
  // A new track starts from what is on screen now, so a change during an animation continues
  // smoothly from where it was.
  auto start = [&](auto& track, const auto& shown, const auto& model, const auto* old) {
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
  if (element.level == 0) {
    if (const auto* gradient = element.node->sourceAs<LinearGradient>()) {
      current.gradient.emplace();
      std::pair<UnitPoint, UnitPoint> model{gradient->startPoint(), gradient->endPoint()};
      const auto* oldTrack = old && old->gradient ? &*old->gradient : nullptr;
      start(*current.gradient, oldTrack ? oldTrack->at(now) : model, model, oldTrack);
    }
  }
  next[key] = current;
  for (const auto& child : element.children) visit(child, animation, now, next, values);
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

bool AnimationTimeline::isAnimating(double now) const {
  auto running = [&](const auto& track) {
    return track.animation && !track.animation->isFinished(now - track.start);
  };
  for (const auto& [key, values] : elements_) {
    if (running(values.frame)) return true;
    if (values.opacity && running(*values.opacity)) return true;
    if (values.gradient && running(*values.gradient)) return true;
  }
  return false;
}

}  // namespace platform::swiftui
