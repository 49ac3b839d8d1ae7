#include "platform/swiftui/ViewNode.hpp"

namespace platform::swiftui {

namespace {

void collect(const ViewNode& node, const std::string& kind, std::vector<const ViewNode*>& out,
             bool firstOnly) {
  if (node.kind == kind) {
    out.push_back(&node);
    if (firstOnly) return;
  }
  for (const auto& child : node.children) {
    if (firstOnly && !out.empty()) return;
    collect(child, kind, out, firstOnly);
  }
}

}  // namespace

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
