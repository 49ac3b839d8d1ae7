/*
 * Reads the machine name from uname and turns the fixed-size field into UTF-8 text, byte by byte.
 */
#include "Corvane/util/UIDeviceExtensions.hpp"

#include <sys/utsname.h>

#include <cstring>

#include "platform/foundation/UTF8.hpp"

namespace corvane {

std::string deviceModel() {
  struct utsname system;
  // textFromMachineField reads the whole field and does not stop at the first zero, so unwritten
  // bytes must be zero.
  std::memset(&system, 0, sizeof system);
  if (uname(&system) != 0) return std::string();
  return textFromMachineField(system.machine, sizeof system.machine);
}

std::string textFromMachineField(const char* field, std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(field[i]);
    if (byte == 0) continue;
    platform::utf8::append(text, byte);  // read as Latin-1: each byte is U+0000...U+00FF
  }
  return text;
}

}  // namespace corvane
