#include "platform/swiftui/LazyChildrenBuilder.hpp"

#include <algorithm>

#include "platform/swiftui/EnvironmentValues.hpp"
#include "platform/swiftui/ForEach.hpp"
#include "platform/swiftui/ViewGraph.hpp"

namespace platform::swiftui {

std::shared_ptr<const LazyChildren> makeLazyChildren(const std::vector<AnyView>& children,
                                                     const EnvironmentValues& environment) {
  // Where the flattened children come from: one segment per child, a ForEach's covering its
  // elements. A long list is never walked: a row is found by its segment.
  struct Segment {
    std::size_t first;  // the index of the segment's first flattened child
    std::size_t child;
    const DynamicViewContent* dynamic;
  };
  auto segments = std::make_shared<std::vector<Segment>>();
  std::size_t count = 0;
  for (std::size_t i = 0; i < children.size(); ++i) {
    auto* dynamic = dynamic_cast<const DynamicViewContent*>(&children[i].wrapped());
    segments->push_back({count, i, dynamic});
    count += dynamic ? dynamic->count() : 1;
  }
  ViewGraph* graph = EvaluationScope::currentGraph();
  if (graph) graph->noteLazyContainer(EvaluationScope::currentIdentity());
  std::weak_ptr<ViewGraph> weakGraph = graph ? graph->weak_from_this() : std::weak_ptr<ViewGraph>();
  auto lazy = std::make_shared<LazyChildren>();
  lazy->count = count;
  // The closure keeps the children (and so the ForEach data the segments point into) alive.
  lazy->build = [segments, children, environment, weakGraph, hadGraph = graph != nullptr,
                 identity = EvaluationScope::currentIdentity()](std::size_t index) {
    auto graph = weakGraph.lock();
    if (hadGraph && !graph) return ViewNode();
    auto after = std::upper_bound(segments->begin(), segments->end(), index,
                                  [](std::size_t i, const Segment& s) { return i < s.first; });
    const Segment& segment = *(after - 1);
    EvaluationScope scope(graph.get(), identity);
    IdentityScope position(std::to_string(segment.child));
    if (!segment.dynamic) return children[segment.child].makeNode(environment);
    std::size_t element = index - segment.first;
    IdentityScope identifier("#" + segment.dynamic->identifier(element));
    return segment.dynamic->view(element).makeNode(environment);
  };
  return lazy;
}

}  // namespace platform::swiftui
