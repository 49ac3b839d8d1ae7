#pragma once

#include <string>

namespace platform::swiftui {

class AnyView;
class EnvironmentValues;
struct ViewNode;

// A declarative description of a piece of user interface (the framework's View protocol).
//
// Views are small immutable values. A composite view describes its content through body(); a
// primitive view (text, stacks, shapes, modified content...) describes itself by overriding
// makeNode(). Evaluating a view (makeNode) turns it into a tree of ViewNodes with their modifiers,
// which tests inspect and which the drawing backend lays out and draws. While a body is evaluated,
// EnvironmentValues::current() is the environment it runs in (Environment<T> reads from it).
class View {
 public:
  virtual ~View() = default;

  // The content of a composite view. The default is an EmptyView (primitive views do not use it).
  virtual AnyView body() const;
  // Evaluates the view into a node; the default evaluates body() with `environment` current.
  virtual ViewNode makeNode(const EnvironmentValues& environment) const;
  // The view's type name without namespaces ("DevMessageView", "Text"), used as a node's kind.
  virtual std::string typeName() const;
};

}  // namespace platform::swiftui
