#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/foundation/NSObject.hpp"

// NSObject.className: the runtime name of a class.
//
// Names follow the platform's runtime: the platform's own classes (namespace `platform`) have plain
// names ("UIView"); SwiftUI's and Combine's are qualified by their module ("SwiftUI.Color");
// the library's (namespace `corvane`) are "Corvane.<Class>"; every other class belongs to the host
// and is "<HostModule>.<Class>". Nested names are joined with "." ("Corvane.Outer.Inner");
// template arguments are kept as C++ writes them; anonymous namespaces are left out.
//
// The host module is the main bundle's "CFBundleExecutable" when Info.plist has one, otherwise
// the running executable's file name; characters that cannot appear in a module name become "_"
// (as a product's module name is derived from its name), with a "_" in front of a leading digit.
namespace corvane {

// The runtime name of the class of `object`, its dynamic type ("Corvane.ZyButton" for a
// ZyButton seen through a UIView reference).
std::string className(const platform::NSObject& object);

// The runtime name of the class whose type information is `type`.
std::string classNameForType(const std::type_info& type);

// The runtime name of the class `T` (the class-level property).
template <typename T>
std::string className() {
  return classNameForType(typeid(T));
}

// The runtime name for a demangled C++ name ("corvane::ZyButton" -> "Corvane.ZyButton").
std::string classNameForQualifiedName(std::string_view qualifiedName);

// The module name of the host application, as described above.
std::string hostModuleName();

}  // namespace corvane
