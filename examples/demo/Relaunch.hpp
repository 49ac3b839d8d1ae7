#pragma once

#include <string>
#include <vector>

namespace demo {

// Runs this program again as a child process with `arguments` (after the program name) and waits
// for it; true when it exited with status 0. Standard output is flushed first so the child's
// lines follow the parent's in order.
bool relaunch(const std::vector<std::string>& arguments);

}  // namespace demo
