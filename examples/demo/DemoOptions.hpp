#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace demo {

// Command-line options of corvane-demo.
struct DemoOptions {
  int days = 10;                     // simulated days of use in the review walk-through
  std::int64_t minimalLaunches = 0;  // the engine's thresholds
  std::int64_t minimalScore = 25;
  double repeatInterval = 259200.0;
  std::string home;  // an existing home directory to use (default: a temporary one)
  std::string out = "corvane-demo-pictures";  // where the pictures of the screens go
  std::optional<int> storeRun;                // internal: run N of the store persistence check
  std::optional<std::string> iconCheck;       // internal: the relaunch that expects this icon

  // Parses argv; on a bad or --help argument prints usage to `error` text and returns absent.
  static std::optional<DemoOptions> parse(int argc, char** argv, std::string& error);
  static std::string usage();
};

}  // namespace demo
