#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace corvane::tools {

// corvane-state: shows, resets or sets the review-prompt engine's stored state in an
// application's home folder, for QA on a test build.
//
//   corvane-state [--home DIR | --app NAME] [--domain ID] [show | reset | set-score N |
//                 set-launches N]
//
// The store is the application's standard user-defaults store under DIR (by default the home a
// host application named NAME gets: $XDG_DATA_HOME/corvane-apps/NAME, or
// ~/.local/share/corvane-apps/NAME), in the domain ID (the application's bundle identifier; found
// by itself when the folder holds exactly one store). Changes go through the store itself, never
// by editing its files, and touch only the engine's five keys. The application must not be
// running meanwhile: two processes on one store are not supported.
//
// Exit status: 0 done; 1 no store, or one that cannot be read or is damaged (nothing is changed
// then, not even by showing it); 2 a usage error.
class EngineStateTool {
 public:
  EngineStateTool(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

  // Runs the tool with its arguments (without the program name); returns the exit status.
  int run(const std::vector<std::string>& arguments);

  static constexpr int kDone = 0;
  static constexpr int kStoreError = 1;
  static constexpr int kUsageError = 2;

 private:
  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace corvane::tools
