#include "Corvane/util/NSBundleExtensions.hpp"

#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "Corvane/util/DataIdentityExtensions.hpp"

namespace corvane {

namespace {

std::optional<platform::Data> contentsOfFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
  if (file.bad()) return std::nullopt;
  return platform::Data(std::move(bytes));
}

}  // namespace

platform::SecIdentityRef identity(const platform::NSBundle& bundle, const std::string& name,
                                  const std::string& password) {
  const auto url = bundle.URLForResource(name, "p12");
  if (!url) return nullptr;
  const auto bytes = contentsOfFile(url->path());
  if (!bytes) return nullptr;
  return identity(*bytes, password);
}

}  // namespace corvane
