// A program outside the project that finds the installed library and uses a little of it.
#include <cstdlib>
#include <iostream>

#include "Corvane/review/App.hpp"
#include "Corvane/util/CountryFlag.hpp"
#include "Corvane/util/UIColorExtensions.hpp"

int main() {
  const bool ok = corvane::flag("FR") == "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7" &&
                  corvane::toHex(corvane::fromHex("#2C2C2C")) == 0x2C2C2C &&
                  corvane::App::appVersion().find(" v") != std::string::npos;
  std::cout << (ok ? "consumer works" : "consumer FAILED") << "\n";
  return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
