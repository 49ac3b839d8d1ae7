#include "platform/swiftui/LazyChildrenBuilder.hpp"

#include "platform/swiftui/EnvironmentValues.hpp"
#include "platform/swiftui/ForEach.hpp"
#include "platform/swiftui/ViewGraph.hpp"

namespace platform::swiftui {

std::shared_ptr<const LazyChildren> makeLazyChildren(const std::vector<AnyView>& children,
                                                     const EnvironmentValues& environment) {
  // Where each flattened child comes from: the child position and, for ForEach, the element.
  struct Entry {
    std::size_t child;
    const DynamicViewContent* dynamic;
    std::size_t element;
  };
  auto entries = std::make_shared<std::vector<Entry>>();
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (auto* dynamic = dynamic_cast<const DynamicViewContent*>(&children[i].wrapped())) {
      for (std::size_t e = 0; e < dynamic->count(); ++e) entries->push_back({i, dynamic, e});
    } else {
      entries->push_back({i, nullptr, 0});
    }
  }
  ViewGraph* graph = EvaluationScope::currentGraph();
  if (graph) graph->noteLazyContainer(EvaluationScope::currentIdentity());
  std::weak_ptr<ViewGraph> weakGraph = graph ? graph->weak_from_this() : std::weak_ptr<ViewGraph>();
  auto lazy = std::make_shared<LazyChildren>();
  lazy->count = entries->size();
  // The closure keeps the children (and so the ForEach data the entries point into) alive.
  lazy->build = [entries, children, environment, weakGraph, hadGraph = graph != nullptr,
                 identity = EvaluationScope::currentIdentity()](std::size_t index) {
    auto graph = weakGraph.lock();
    if (hadGraph && !graph) return ViewNode();
    const Entry& entry = (*entries)[index];
    EvaluationScope scope(graph.get(), identity);
    IdentityScope position(std::to_string(entry.child));
    if (!entry.dynamic) return children[entry.child].makeNode(environment);
    IdentityScope element("#" + entry.dynamic->identifier(entry.element));
    return entry.dynamic->view(entry.element).makeNode(environment);
  };
  return lazy;
}

}  // namespace platform::swiftui
