/*
 * Runs the current executable again through /proc/self/exe and counts a failed spawn, a signal or
 * a nonzero exit alike as failure.
 */
#include "Relaunch.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <iostream>

extern char** environ;

namespace demo {

bool relaunch(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = {"corvane-demo"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into args, which must stay unchanged until the spawn.
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::cout.flush();
  std::fflush(stdout);
  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0)
    return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace demo
