#include "Corvane/util/UIDeviceExtensions.hpp"

#include <sys/utsname.h>

#include <cstring>

namespace corvane {

std::string deviceModel() {
  struct utsname system;
  std::memset(&system, 0, sizeof system);
  if (uname(&system) != 0) return std::string();
  return textFromMachineField(system.machine, sizeof system.machine);
}

std::string textFromMachineField(const char* field, std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(field[i]);
    if (byte == 0) continue;
    if (byte < 0x80) {
      text.push_back(static_cast<char>(byte));
    } else {
      // U+0080...U+00FF in UTF-8.
      text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return text;
}

}  // namespace corvane
