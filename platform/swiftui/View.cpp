/*
 * Evaluates a composite view by running its body under the view's own identity and then making the
 * node of what the body returned.
 */
#include "platform/swiftui/View.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/swiftui/AnyView.hpp"
#include "platform/swiftui/EnvironmentValues.hpp"
#include "platform/swiftui/ViewGraph.hpp"
#include "platform/swiftui/ViewNode.hpp"

namespace platform::swiftui {

AnyView View::body() const { return AnyView(); }

ViewNode View::makeNode(const EnvironmentValues& environment) const {
  // The body runs in the composite's own identity, so its State finds its storage there.
  IdentityScope identity(typeName(), this);
  if (ViewGraph* graph = EvaluationScope::currentGraph()) {
    graph->noteLive(EvaluationScope::currentIdentity());
  }
  // The environment scope covers only the body call, while the identity scope lasts until makeNode
  // returns, so the content's paths extend this view's.
  AnyView content = [&] {
    EnvironmentScope scope(environment);
    return body();
  }();
  return content.makeNode(environment);
}

std::string View::typeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Drop the namespaces (not those inside template arguments).
  std::size_t end = name.find('<');
  // The search starts at the first '<': in "a::B<c::D>" that is 4, the match is at 1, and
  // "B<c::D>" is left.
  std::size_t colon = name.rfind("::", end == std::string::npos ? std::string::npos : end);
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace platform::swiftui
