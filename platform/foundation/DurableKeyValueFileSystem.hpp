#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/foundation/Data.hpp"
#include "platform/foundation/DurableKeyValueFileOperations.hpp"

namespace platform {

// The file steps the store is built from: reading a whole file, writing all of a buffer,
// flushing a folder or a file. Changes go through the given operations; reading does not.
class DurableKeyValueFileSystem {
 public:
  enum class ReadOutcome { Missing, Unreadable, Read };
  static ReadOutcome readFile(const std::filesystem::path& path, Data& out);
  // True once every byte was written (retrying short writes and interruptions).
  static bool writeAll(DurableKeyValueFileOperations& files, int fd, const std::uint8_t* bytes,
                       std::size_t length);
  // True once the folder's names are on disk.
  static bool syncDirectory(DurableKeyValueFileOperations& files,
                            const std::filesystem::path& directory);
  // Flushes `fd` and closes it; true when the flush succeeded.
  static bool flushAndClose(DurableKeyValueFileOperations& files, int fd);
  static std::filesystem::path withSuffix(const std::filesystem::path& path,
                                          const std::string& suffix);
};

}  // namespace platform
