/*
 * Derives a class's runtime name from C++ type information. The mangled name is demangled, split
 * at its outermost "::" separators, and rejoined with dots behind a prefix chosen by the leading
 * namespace. Names outside the platform and corvane namespaces get the host module as prefix,
 * which is worked out again for each such name.
 */
#include "Corvane/util/NSObjectExtensions.hpp"

#include <cxxabi.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/foundation/CharacterClasses.hpp"
#include "platform/foundation/NSBundle.hpp"
#include "platform/foundation/NSPathUtilities.hpp"

namespace corvane {

namespace {

// __cxa_demangle returns a buffer from malloc, so it must be released with free rather than
// delete.
struct FreeDeleter {
  void operator()(char* text) const { std::free(text); }
};

std::string demangled(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, FreeDeleter> text(abi::__cxa_demangle(mangled, nullptr, nullptr, &status));
  // When demangling fails, the mangled text itself is used as the name.
  return status == 0 && text ? std::string(text.get()) : std::string(mangled);
}

// The "::"-separated parts of a qualified name, splitting only outside template arguments and
// parentheses; anonymous namespaces are dropped.
std::vector<std::string> nameParts(std::string_view name) {
  std::vector<std::string> parts;
  std::string current;
  int depth = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '<' || c == '(') ++depth;
    if ((c == '>' || c == ')') && depth > 0) --depth;
    // Only a "::" at depth 0 separates, so "corvane::Box<platform::UIView>" gives "corvane" and
    // "Box<platform::UIView>".
    if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      parts.push_back(current);
      current.clear();
      ++i;
      continue;
    }
    current.push_back(c);
  }
  parts.push_back(current);
  // The parentheses kept this marker in one piece during the split, so it can be matched whole:
  // "corvane::(anonymous namespace)::Foo" leaves "corvane" and "Foo".
  std::erase(parts, std::string("(anonymous namespace)"));
  return parts;
}

std::string joined(const std::vector<std::string>& parts, std::size_t from) {
  std::string text;
  for (std::size_t i = from; i < parts.size(); ++i) {
    if (!text.empty()) text.push_back('.');
    text += parts[i];
  }
  return text;
}

// "My App" becomes "My_App" and "2048" becomes "_2048". An empty name becomes "_", so the result
// is never empty.
std::string moduleIdentifier(std::string name) {
  for (char& c : name) {
    if (!platform::ascii::isAlphaNumeric(static_cast<unsigned char>(c)) && c != '_') c = '_';
  }
  if (name.empty() || platform::ascii::isDigit(static_cast<unsigned char>(name.front())))
    name.insert(0, "_");
  return name;
}

std::string executableName() {
  const std::string path = platform::executablePath();
  return path.empty() ? std::string() : std::filesystem::path(path).filename().string();
}

}  // namespace

std::string hostModuleName() {
  if (const auto bundle = platform::NSBundle::mainBundle()) {
    if (const auto executable = bundle->objectForInfoDictionaryKey("CFBundleExecutable")) {
      if (const std::string* name = executable->asString(); name && !name->empty()) {
        return moduleIdentifier(*name);
      }
    }
  }
  return moduleIdentifier(executableName());
}

std::string classNameForQualifiedName(std::string_view qualifiedName) {
  const std::vector<std::string> parts = nameParts(qualifiedName);
  // The size checks ensure something remains after the prefix: "platform::swiftui::Color" gives
  // "SwiftUI.Color", while a lone "platform" falls through to the host naming.
  if (parts.size() >= 2 && parts[0] == "platform") {
    if (parts.size() >= 3 && parts[1] == "swiftui") return "SwiftUI." + joined(parts, 2);
    if (parts.size() >= 3 && parts[1] == "combine") return "Combine." + joined(parts, 2);
    return joined(parts, 1);
  }
  if (parts.size() >= 2 && parts[0] == "corvane") return "Corvane." + joined(parts, 1);
  return hostModuleName() + "." + joined(parts, 0);
}

std::string classNameForType(const std::type_info& type) {
  return classNameForQualifiedName(demangled(type.name()));
}

std::string className(const platform::NSObject& object) { return classNameForType(typeid(object)); }

}  // namespace corvane
