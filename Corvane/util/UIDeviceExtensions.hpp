#pragma once

#include <cstddef>
#include <string>

// Facts about the device the library adds to UIDevice.
namespace corvane {

// UIDevice.deviceModel: the hardware model identifier ("iPhone15,2" on a device, the processor
// architecture such as "x86_64" elsewhere), read from uname's machine field; "" when uname
// fails or writes nothing. The device object would not be consulted, so none is taken.
std::string deviceModel();

// The text of a zero-filled machine field: every byte that is not zero, in order, as the
// character with that code (zero bytes are skipped, not an end). Bytes of 0x80 and above are
// Latin-1 characters, so the result is always valid UTF-8.
std::string textFromMachineField(const char* field, std::size_t size);

}  // namespace corvane
