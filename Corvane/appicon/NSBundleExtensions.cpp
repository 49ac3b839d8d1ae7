/*
 * Walks two nested levels of the bundle's information dictionary and collects the keys of the
 * inner one; the values are not read.
 */
#include "Corvane/appicon/NSBundleExtensions.hpp"

namespace corvane {

std::vector<std::string> listIcons(const platform::NSBundle& bundle) {
  const auto icons = bundle.objectForInfoDictionaryKey("CFBundleIcons");
  // The kind is tested before asDictionary() is dereferenced.
  if (!icons || !icons->isDictionary()) return {};
  const auto& iconKeys = *icons->asDictionary();
  const auto alternates = iconKeys.find("CFBundleAlternateIcons");
  if (alternates == iconKeys.end() || !alternates->second.isDictionary()) return {};
  std::vector<std::string> names;
  for (const auto& [name, value] : *alternates->second.asDictionary()) names.push_back(name);
  return names;
}

}  // namespace corvane
