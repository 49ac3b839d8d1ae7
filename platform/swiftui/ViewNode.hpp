#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/swiftui/View.hpp"

namespace platform::swiftui {

// One modifier applied to a node (padding, background, an appear action...). Each kind of
// modifier derives from this; tests and the drawing backend find them with dynamic_cast.
class NodeModifier {
 public:
  virtual ~NodeModifier() = default;
  // The framework's name of the modifier ("padding", "onAppear").
  virtual std::string name() const = 0;
};

// A view after evaluation: the primitive it is, its children and modifiers, outermost last.
struct ViewNode {
  // The primitive view's type name ("EmptyView", "Text", "VStack").
  std::string kind;
  // The primitive view value the node came from, for its content (a text, an action...).
  std::shared_ptr<const View> source;
  std::vector<ViewNode> children;
  std::vector<std::shared_ptr<const NodeModifier>> modifiers;

  // The first node of the subtree (the node itself included, depth first) of `kind`; null if none.
  const ViewNode* find(const std::string& kind) const;
  // Every node of the subtree of `kind`, depth first.
  std::vector<const ViewNode*> findAll(const std::string& kind) const;
  // The first modifier of type M, or null.
  template <typename M>
  const M* modifier() const {
    for (const auto& m : modifiers) {
      if (auto* found = dynamic_cast<const M*>(m.get())) return found;
    }
    return nullptr;
  }
};

}  // namespace platform::swiftui
