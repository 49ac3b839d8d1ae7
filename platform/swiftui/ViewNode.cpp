/*
 * Builds the nodes that views evaluate to and searches a finished tree by kind. Identity is
 * ambient: evaluateAll opens a scope for each child's position, and make, when called inside it,
 * records the path current at that moment. A modifier that overrides none of the defaults here
 * leaves the environment alone, passes layout through and enters the node as itself.
 */
#include "platform/swiftui/ViewNode.hpp"

#include "platform/swiftui/AnyView.hpp"
#include "platform/swiftui/ViewGraph.hpp"
#include "platform/swiftui/layout/PassThroughLayout.hpp"

namespace platform::swiftui {

namespace {

void collect(const ViewNode& node, const std::string& kind, std::vector<const ViewNode*>& out,
             bool firstOnly) {
  if (node.kind == kind) {
    out.push_back(&node);
    if (firstOnly) return;
  }
  for (const auto& child : node.children) {
    // Checked before each child so that a match found deep in one branch also stops the search of
    // its siblings.
    if (firstOnly && !out.empty()) return;
    collect(child, kind, out, firstOnly);
  }
}

}  // namespace

void NodeModifier::applyTo(EnvironmentValues&) const {}

const LayoutKind& NodeModifier::layout() const { return PassThroughLayout::shared(); }

std::shared_ptr<const NodeModifier> NodeModifier::evaluate(
    const std::shared_ptr<const NodeModifier>& self, const EnvironmentValues&) const {
  return self;
}

ViewNode ViewNode::make(std::string kind, std::shared_ptr<const View> source,
                        const LayoutKind* layout) {
  ViewNode node;
  node.kind = std::move(kind);
  node.source = std::move(source);
  node.layout = layout;
  node.identity = EvaluationScope::currentIdentity();
  return node;
}

std::vector<ViewNode> ViewNode::evaluateAll(const std::vector<AnyView>& children,
                                            const EnvironmentValues& environment) {
  std::vector<ViewNode> nodes;
  nodes.reserve(children.size());
  for (std::size_t i = 0; i < children.size(); ++i) {
    // The scope must stay open while makeNode runs. State is kept per identity, so a child that
    // moves from index 1 to 2 gets another identity.
    IdentityScope scope(std::to_string(i));
    nodes.push_back(children[i].makeNode(environment));
  }
  return nodes;
}

const ViewNode* ViewNode::find(const std::string& kind) const {
  std::vector<const ViewNode*> found;
  collect(*this, kind, found, true);
  return found.empty() ? nullptr : found.front();
}

std::vector<const ViewNode*> ViewNode::findAll(const std::string& kind) const {
  std::vector<const ViewNode*> found;
  collect(*this, kind, found, false);
  return found;
}

}  // namespace platform::swiftui
