/*
 * Hands the arguments after the program name to EngineStateTool and returns its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/corvane-state/EngineStateTool.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return corvane::tools::EngineStateTool(std::cout, std::cerr).run(arguments);
}
