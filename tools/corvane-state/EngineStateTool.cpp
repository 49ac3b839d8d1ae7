/*
 * Shows or changes five Daroravu values in a user-defaults store from the command line. run parses
 * the arguments, settles the home folder and domain, and checks the snapshot and journal files
 * before it opens the store. Only then does it point the process at that home, apply the command,
 * synchronize and print the resulting values as a table. Results go to out_, error messages to
 * err_, and the exit status tells usage errors from store errors.
 */
#include "tools/corvane-state/EngineStateTool.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <optional>
#include <ostream>

#include "Corvane/review/Daroravu.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/DebugPrint.hpp"
#include "platform/foundation/DurableKeyValueFile.hpp"
#include "platform/foundation/NSPathUtilities.hpp"
#include "platform/foundation/NSUserDefaults.hpp"
#include "platform/foundation/PlistValue.hpp"

namespace corvane::tools {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: corvane-state [--home DIR | --app NAME] [--domain ID] "
    "[show | reset | set-score N | set-launches N]\n";

// The optionals tell an option that was not given from one given as an empty string.
struct Invocation {
  std::optional<std::string> home;
  std::optional<std::string> app;
  std::optional<std::string> domain;
  std::string command = "show";
  std::int64_t number = 0;
};

// A non-negative decimal integer that fits 64 bits, and nothing else.
std::optional<std::int64_t> parseCount(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that is not part of the number, so "12abc" leaves
  // `ptr` at the "a" and is refused. "99999999999999999999" sets `ec` to out of range, and "-1"
  // parses but fails the sign check.
  if (text.empty() || result.ec != std::errc() || result.ptr != end || value < 0)
    return std::nullopt;
  return value;
}

// The home folder a host application named `app` gets by default.
fs::path defaultHomeOf(const std::string& app) {
  fs::path base;
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = fs::path(home) / ".local" / "share";
  else
    base = platform::NSTemporaryDirectory();
  return base / "corvane-apps" / app;
}

fs::path preferencesFolder(const fs::path& home) { return home / "Library" / "Preferences"; }

// The domains that have a store (a snapshot or a journal) in the folder, sorted.
std::vector<std::string> domainsIn(const fs::path& folder) {
  std::vector<std::string> domains;
  std::error_code error;
  // Passing `error` makes a missing folder yield an empty range instead of throwing, so the result
  // is then an empty list.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    std::string name = entry.path().filename().string();
    for (const std::string suffix : {".plist", ".plist.journal"}) {
      // "com.example.host.plist" and "com.example.host.plist.journal" both give
      // "com.example.host", which is listed once. The size check skips a file whose whole name is
      // a suffix.
      if (name.size() > suffix.size() && name.ends_with(suffix)) {
        std::string domain = name.substr(0, name.size() - suffix.size());
        if (std::find(domains.begin(), domains.end(), domain) == domains.end())
          domains.push_back(std::move(domain));
      }
    }
  }
  std::sort(domains.begin(), domains.end());
  return domains;
}

std::string localTime(double secondsSince1970) {
  if (!std::isfinite(secondsSince1970)) return "?";
  // floor rounds down for negative times too: -0.5 becomes -1, where a plain cast would give 0.
  const std::time_t whole = static_cast<std::time_t>(std::floor(secondsSince1970));
  std::tm parts{};
  // localtime_r fails when the year does not fit in std::tm.
  if (localtime_r(&whole, &parts) == nullptr) return "?";
  char text[64];
  if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &parts) == 0) return "?";
  return text;
}

// Reads `path` whole when it exists; an error text when it exists but cannot be read.
std::optional<std::string> unreadable(const fs::path& path, std::optional<platform::Data>& bytes) {
  std::error_code error;
  // A missing file is not a problem: the result is empty and so is `bytes`, which is how run tells
  // an absent file from one it has read.
  if (!fs::exists(path, error)) return std::nullopt;
  bytes = platform::Data::dataWithContentsOfFile(path.string());
  if (!bytes) return "cannot read " + path.string();
  return std::nullopt;
}

}  // namespace

int EngineStateTool::run(const std::vector<std::string>& arguments) {
  Invocation invocation;
  bool commandSeen = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    // An option matches only when another argument follows it, so a trailing "--home" falls
    // through to the unexpected-argument error.
    if ((argument == "--home" || argument == "--app" || argument == "--domain") && hasValue) {
      auto& slot = argument == "--home"  ? invocation.home
                   : argument == "--app" ? invocation.app
                                         : invocation.domain;
      // The next argument is taken as it stands, even if it looks like an option. A repeated
      // option replaces the earlier value.
      slot = arguments[++i];
    } else if (argument == "-h" || argument == "--help") {
      out_ << kUsage;
      return kDone;
    } else if (!commandSeen && (argument == "show" || argument == "reset")) {
      invocation.command = argument;
      commandSeen = true;
    } else if (!commandSeen && (argument == "set-score" || argument == "set-launches") &&
               hasValue) {
      const auto number = parseCount(arguments[++i]);
      if (!number) {
        err_ << "corvane-state: " << argument << " needs a whole number from 0 to " << INT64_MAX
             << ", not \"" << arguments[i] << "\"\n";
        return kUsageError;
      }
      invocation.command = argument;
      invocation.number = *number;
      commandSeen = true;
    } else {
      err_ << "corvane-state: unexpected argument \"" << argument << "\"\n" << kUsage;
      return kUsageError;
    }
  }
  // Equal means that both or neither were given; exactly one must be.
  if (invocation.home.has_value() == invocation.app.has_value()) {
    err_ << "corvane-state: give either --home DIR or --app NAME\n" << kUsage;
    return kUsageError;
  }

  const fs::path home =
      invocation.home ? fs::path(*invocation.home) : defaultHomeOf(*invocation.app);
  const fs::path folder = preferencesFolder(home);
  std::string domain;
  if (invocation.domain) {
    domain = *invocation.domain;
  } else {
    const auto domains = domainsIn(folder);
    if (domains.empty()) {
      err_ << "corvane-state: no store under " << folder.string() << "\n";
      return kStoreError;
    }
    if (domains.size() > 1) {
      err_ << "corvane-state: several stores under " << folder.string()
           << "; choose one with --domain:";
      for (const auto& d : domains) err_ << " " << d;
      err_ << "\n";
      return kStoreError;
    }
    domain = domains.front();
  }

  const fs::path snapshot =
      folder / (platform::DurableKeyValueFile::safeFileName(domain) + ".plist");
  const fs::path journal = fs::path(snapshot.string() + ".journal");
  std::error_code error;
  // Either file is enough for a store to exist, since it may have a journal and no snapshot.
  if (!fs::exists(snapshot, error) && !fs::exists(journal, error)) {
    err_ << "corvane-state: no store for " << domain << " at " << snapshot.string() << "\n";
    return kStoreError;
  }
  // The store sets damaged files aside when it opens them; a tool that only looks must not, so
  // unreadable or damaged snapshots stop it before the store is opened.
  std::optional<platform::Data> snapshotBytes, journalBytes;
  // Both calls run before the loop starts, snapshot first, so both files have been tried and a
  // snapshot problem is the one reported when both fail.
  for (const auto& problem :
       {unreadable(snapshot, snapshotBytes), unreadable(journal, journalBytes)}) {
    if (problem) {
      err_ << "corvane-state: " << *problem << "\n";
      return kStoreError;
    }
  }
  // A store with only a journal skips this check.
  if (snapshotBytes) {
    const auto value = platform::PlistValue::fromPlistBytes(*snapshotBytes);
    if (!value || !value->isDictionary()) {
      err_ << "corvane-state: " << snapshot.string()
           << " is damaged (not a property-list dictionary); it was left as it is\n";
      return kStoreError;
    }
  }

  // The home directory is a process-wide setting and must be in place before the store is made, or
  // the store would be looked for under another home.
  platform::setHomeDirectory(home.string());
  const auto store = platform::NSUserDefaults::make(domain);
  // Reset removes just these keys, so values that the application keeps in the same store survive.
  const char* keys[] = {Daroravu::kAppStoreIdKey, Daroravu::kLaunchCountKey,
                        Daroravu::kUserScoreKey, Daroravu::kLastReviewShownKey,
                        Daroravu::kAskedUserForReviewKey};
  bool written = true;
  if (invocation.command == "reset") {
    for (const char* key : keys) store->removeObjectForKey(key);
  } else if (invocation.command == "set-score") {
    store->setInteger(invocation.number, Daroravu::kUserScoreKey);
  } else if (invocation.command == "set-launches") {
    store->setInteger(invocation.number, Daroravu::kLaunchCountKey);
  }
  // "show" requests no write, and `written` then stays true.
  if (invocation.command != "show") written = store->synchronize();

  const auto present = [&](const char* key) { return store->objectForKey(key).has_value(); };
  const auto row = [&](const char* label, const char* key, const std::string& value) {
    // setw holds for one output only, so each column sets its own. "launch count" has 12
    // characters and gets 10 spaces, which starts the key at column 22 and the value at column 54.
    out_ << std::left << std::setw(22) << label << std::setw(32) << key << value << "\n";
  };
  out_ << "store: " << snapshot.string() << "\n";
  // Presence is asked separately, so a stored 0 prints as 0 and a missing identifier as "not
  // looked up yet".
  row("App Store identifier", Daroravu::kAppStoreIdKey,
      present(Daroravu::kAppStoreIdKey)
          ? std::to_string(store->integerForKey(Daroravu::kAppStoreIdKey))
          : "not looked up yet");
  row("launch count", Daroravu::kLaunchCountKey,
      std::to_string(store->integerForKey(Daroravu::kLaunchCountKey)));
  row("user score", Daroravu::kUserScoreKey,
      std::to_string(store->integerForKey(Daroravu::kUserScoreKey)));
  const double last = store->doubleForKey(Daroravu::kLastReviewShownKey);
  // Zero and negative times print as "never". With the time zone at UTC, 1700000000 prints as
  // "2023-11-14 22:13:20 +0000 (1700000000.0)".
  row("last review request", Daroravu::kLastReviewShownKey,
      last > 0 ? localTime(last) + " (" + platform::doubleDescription(last) + ")" : "never");
  row("developer message", Daroravu::kAskedUserForReviewKey,
      store->boolForKey(Daroravu::kAskedUserForReviewKey) ? "shown" : "not shown");
  // The table is already out by now, so after a failed write it shows the values held by the store
  // object, not what is on disk.
  if (!written) {
    err_ << "corvane-state: the store could not write the change to disk\n";
    return kStoreError;
  }
  return kDone;
}

}  // namespace corvane::tools
