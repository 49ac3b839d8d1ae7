#pragma once

#include <string>

namespace demo {

// Shows the two key-value stores keeping values across processes: the demo runs itself twice
// over one home directory; the first run writes, the second reads back what the first wrote.
class StorePersistence {
 public:
  // In the parent: runs the two child processes over `home` and returns whether both succeeded.
  static bool runTwice(const std::string& home);
  // In a child: run `run` (1 writes, 2 reads back). Returns the process exit status.
  static int runChild(int run);
};

}  // namespace demo
