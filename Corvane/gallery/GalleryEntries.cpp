/*
 * Keeps the gallery's entries in one process-wide list, where a mutex guards additions,
 * replacements, copies and clearing.
 */
#include "Corvane/gallery/GalleryEntries.hpp"

#include <algorithm>
#include <mutex>

namespace corvane::gallery {

namespace {

struct Registry {
  std::mutex mutex;
  std::vector<GalleryEntry> entries;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

void addEntry(const std::string& name, EntryFactory factory) {
  if (name.empty() || !factory) return;
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  auto existing = std::find_if(r.entries.begin(), r.entries.end(),
                               [&](const GalleryEntry& entry) { return entry.name == name; });
  // Replacing only the factory keeps the entry's place in the list, and so its place in the
  // gallery.
  if (existing != r.entries.end()) {
    existing->factory = std::move(factory);
    return;
  }
  r.entries.push_back({name, std::move(factory)});
}

std::vector<GalleryEntry> entries() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  // The copy is made under the lock, so callers can iterate and run factories while others add
  // entries.
  return r.entries;
}

std::string sectionOf(const std::string& name) {
  const auto separator = name.find(" / ");
  return separator == std::string::npos ? name : name.substr(0, separator);
}

void removeAllEntries() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.entries.clear();
}

}  // namespace corvane::gallery
