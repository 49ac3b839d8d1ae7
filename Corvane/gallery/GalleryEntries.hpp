#pragma once

#include <functional>
#include <string>
#include <vector>

namespace corvane::gallery {

class GalleryStage;

// Builds one entry of the gallery on the stage: sets the window's root controller (or adds views
// to the window) and whatever the entry's state needs. Runs on the main thread, each time the
// entry is shown (after a change of device size or layout direction too), on a fresh window.
using EntryFactory = std::function<void(GalleryStage& stage)>;

struct GalleryEntry {
  // "Section / State": the page groups entries by the text before the first " / ".
  std::string name;
  EntryFactory factory;
};

// Adds an entry to the process's gallery, or replaces the entry of that name. A host adds its own
// screens before it starts a GalleryServer, which lists every entry in the order they were added.
// An empty name or factory is ignored. Thread-safe.
void addEntry(const std::string& name, EntryFactory factory);

// The entries added so far, in order.
std::vector<GalleryEntry> entries();

// The section of an entry's name: the text before the first " / " (the whole name without one).
std::string sectionOf(const std::string& name);

// Forgets every entry (for hosts that rebuild their gallery, and tests).
void removeAllEntries();

}  // namespace corvane::gallery
