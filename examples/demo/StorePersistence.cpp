/*
 * Checks that two key-value stores outlive a process, by writing in one child process and reading
 * in another. runTwice starts the children in turn with a run number and the shared home as
 * arguments, main passes the number to runChild, and the exit status carries the verdict back to
 * the parent.
 */
#include "StorePersistence.hpp"

#include <unistd.h>

#include <iostream>

#include "Relaunch.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/foundation/DebugPrint.hpp"
#include "platform/foundation/NSUbiquitousKeyValueStore.hpp"
#include "platform/foundation/NSUserDefaults.hpp"

namespace demo {

namespace {

using platform::PlistValue;

// An empty optional prints as "(absent)", so a lost key shows up in the output.
void printValue(const std::string& store, const std::string& key,
                const std::optional<PlistValue>& value) {
  std::cout << "    " << store << " " << key << " = "
            << (value ? value->description() : std::string("(absent)")) << "\n";
}

// Always returns 0; whether the values were kept is judged by readRun.
int writeRun() {
  auto defaults = platform::NSUserDefaults::standardUserDefaults();
  auto cloud = platform::NSUbiquitousKeyValueStore::defaultStore();
  std::cout << "  run 1 (pid " << ::getpid()
            << "): demo_runs before this run = " << defaults->integerForKey("demo_runs") << "\n";
  // A key that was never set reads as 0, so a fresh home ends up with 1 and a home used before
  // counts on from its old value.
  defaults->setInteger(defaults->integerForKey("demo_runs") + 1, "demo_runs");
  defaults->setObject(PlistValue("teal"), "demo_favouriteColour");
  defaults->setDouble(platform::Date::now().timeIntervalSince1970(), "demo_firstRun");
  defaults->setObject(PlistValue(PlistValue::Array{"notes", "lists", 3}), "demo_recent");
  cloud->setObject(PlistValue("synced across devices"), "demo_motto");
  cloud->setData(platform::Data{0xC0, 0xFF, 0xEE}, "demo_bytes");
  std::cout << "  run 1 wrote demo_runs, demo_favouriteColour, demo_firstRun, demo_recent and two "
               "iCloud keys, then exits\n";
  return 0;
}

// Prints each key, but only demo_runs, demo_favouriteColour and demo_bytes decide the result. The
// values expected here must match those in writeRun.
int readRun() {
  auto defaults = platform::NSUserDefaults::standardUserDefaults();
  auto cloud = platform::NSUbiquitousKeyValueStore::defaultStore();
  std::cout << "  run 2 (pid " << ::getpid() << ") reads back:\n";
  for (const char* key : {"demo_runs", "demo_favouriteColour", "demo_recent"})
    printValue("user defaults", key, defaults->objectForKey(key));
  std::cout << "    user defaults demo_firstRun = "
            << platform::doubleDescription(defaults->doubleForKey("demo_firstRun")) << "\n";
  printValue("iCloud       ", "demo_motto", cloud->objectForKey("demo_motto"));
  const auto bytes = cloud->dataForKey("demo_bytes");
  std::cout << "    iCloud        demo_bytes = "
            << (bytes ? std::to_string(bytes->size()) + " bytes" : "(absent)") << "\n";
  // The count is tested with >= 1 because a reused home may hold more. bytes is tested before it
  // is dereferenced, as it may be empty.
  const bool kept = defaults->integerForKey("demo_runs") >= 1 &&
                    defaults->stringForKey("demo_favouriteColour") == "teal" && bytes &&
                    *bytes == platform::Data{0xC0, 0xFF, 0xEE};
  std::cout << "  the values of run 1 " << (kept ? "survived" : "were LOST")
            << " the end of its process\n";
  return kept ? 0 : 1;
}

}  // namespace

// The && keeps the order and skips the reading run when the writing run failed.
bool StorePersistence::runTwice(const std::string& home) {
  return relaunch({"--store-run", "1", "--home", home}) &&
         relaunch({"--store-run", "2", "--home", home});
}

// Any number other than 1 reads back.
int StorePersistence::runChild(int run) { return run == 1 ? writeRun() : readRun(); }

}  // namespace demo
