// Opens a store over arbitrary files: the first input byte splits the rest into a snapshot and a
// journal. Opening must never crash, and what one open loads the next open loads again.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/foundation/DurableKeyValueFile.hpp"

namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& path, const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

const fs::path& scratch() {
  static const fs::path directory = [] {
    std::string pattern = (fs::temp_directory_path() / "fuzz-store-XXXXXX").string();
    return fs::path(::mkdtemp(pattern.data()));
  }();
  return directory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  const fs::path directory = scratch() / "store";
  fs::remove_all(directory);
  fs::create_directories(directory);
  const fs::path file = directory / "s.plist";
  const std::size_t split = std::min<std::size_t>(size - 1, bytes[0] * (size - 1) / 255);
  writeFile(file, bytes + 1, split);
  writeFile(fs::path(file.string() + ".journal"), bytes + 1 + split, size - 1 - split);
  platform::PlistValue::Dictionary first;
  {
    auto store = platform::DurableKeyValueFile::open(file);
    first = store->dictionary();
    (void)store->setValue("after", platform::PlistValue(1));
    first["after"] = platform::PlistValue(1);
  }
  auto again = platform::DurableKeyValueFile::open(file)->dictionary();
  // Compared as written bytes: a NaN is not equal to itself, its bytes are.
  if (platform::PlistValue(again).toBinaryPlist() != platform::PlistValue(first).toBinaryPlist()) {
    std::abort();
  }
  return 0;
}
