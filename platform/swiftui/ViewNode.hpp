#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/swiftui/View.hpp"

namespace platform::swiftui {

class EnvironmentValues;
class LayoutKind;
struct ViewNode;

// One modifier applied to a node (padding, background, an appear action...). Each kind of
// modifier derives from this; tests and the drawing backend find them with dynamic_cast.
class NodeModifier {
 public:
  virtual ~NodeModifier() = default;
  // The framework's name of the modifier ("padding", "onAppear").
  virtual std::string name() const = 0;
  // How the modifier lays out, draws and hit-tests its content (the default passes it through).
  virtual const LayoutKind& layout() const;
  // Changes the environment the modified content is evaluated in (the default changes nothing).
  virtual void applyTo(EnvironmentValues& environment) const;
  // The modifier as it goes into the node, given the environment outside it: modifiers with
  // views of their own evaluate them here. The default is the modifier itself (`self`).
  virtual std::shared_ptr<const NodeModifier> evaluate(
      const std::shared_ptr<const NodeModifier>& self, const EnvironmentValues& environment) const;
};

// The children of a lazy container, built one at a time when layout reaches them: `build(i)`
// evaluates child i in the container's environment and identity.
struct LazyChildren {
  std::size_t count = 0;
  std::function<ViewNode(std::size_t)> build;
};

// A view after evaluation: the primitive it is, its children and modifiers, outermost last.
struct ViewNode {
  // The primitive view's type name ("EmptyView", "Text", "VStack").
  std::string kind;
  // The primitive view value the node came from, for its content (a text, an action...). Views
  // that take style from the environment (texts, images, shapes) keep it resolved here.
  std::shared_ptr<const View> source;
  std::vector<ViewNode> children;
  std::vector<std::shared_ptr<const NodeModifier>> modifiers;
  // The node's identity: its structural path from the root (child positions, composite view
  // types and ForEach identifiers). State is kept per identity.
  std::string identity;
  // For lazy stacks and grids: the children that layout builds on demand (`children` is empty).
  std::shared_ptr<const LazyChildren> lazy;
  // How the primitive lays out, draws and hit-tests (null: its children as a vertical stack).
  const LayoutKind* layout = nullptr;

  // A node of `kind` from `source`, laid out by `layout`, with the identity being evaluated now.
  static ViewNode make(std::string kind, std::shared_ptr<const View> source,
                       const LayoutKind* layout = nullptr);
  // Evaluates `children` in order, each in the identity of its position.
  static std::vector<ViewNode> evaluateAll(const std::vector<AnyView>& children,
                                           const EnvironmentValues& environment);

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
  // The source as a V, or null when it is of another type.
  template <typename V>
  const V* sourceAs() const {
    return dynamic_cast<const V*>(source.get());
  }
};

}  // namespace platform::swiftui
